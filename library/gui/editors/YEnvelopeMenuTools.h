#pragma once
// The windows behind the envelope menu's file and generator commands: CSV
// export and import, the expression evaluator and the audio-level analysis.
// The GUI's start-up installs them as the menu's tool runner.

// Sets YEnvelopeGraphMenu::RunTool to the four commands' windows and
// YEnvelopeGraphMenu::RunStepEditor to the step sequence editor.
void InstallEnvelopeMenuTools();
