#include "gui/editors/YEnvelopeMenuTools.h"

#include "gui/editors/YEnvelopeCsv.h"
#include "gui/editors/YEnvelopeGraphMenu.h"
#include "gui/editors/YGraphFromAudioLevel.h"
#include "gui/editors/YGraphFromExpression.h"
#include "gui/editors/YStepSequence.h"

void InstallEnvelopeMenuTools() {
  YEnvelopeGraphMenu::RunStepEditor = RunEnvelopeStepSequence;
  YEnvelopeGraphMenu::RunTool = [](YEnvelopeGraphMenu& menu, YEnvelopeMenuTool tool) {
    switch (tool) {
      case YEnvelopeMenuTool::ExportCsv:
        ExportEnvelopeCsv(menu);
        break;
      case YEnvelopeMenuTool::ImportCsv:
        ImportEnvelopeCsv(menu);
        break;
      case YEnvelopeMenuTool::Expression:
        OpenExpressionWindow(menu);
        break;
      case YEnvelopeMenuTool::AnalyseAudio:
        OpenAudioLevelWindow(menu);
        break;
    }
  };
}
