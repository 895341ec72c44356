// stylebuild: the style-file builder.
//
//   stylebuild <definition.xml> <output.ystyle>
//       builds a style file from a definition whose root is "ystyle"
//   stylebuild --list <file.ystyle>
//       prints the index of a style file
//   stylebuild --icons <sheet26.png> <sheet13.png> <names.txt> <output.cpp>
//       writes the source of the two standard icon tables
//   stylebuild --cursors <cursors.txt> <output.cpp>
//       writes the source of the standard cursor table
//   stylebuild --masks <masks.txt> <output.cpp>
//       writes the source of the table of the program's other masks
//   stylebuild --container <output> <name> <file>
//       writes a resource library holding the file as the resource name
//
// See YStyleBuilder.h for the forms written.

#include <cstdio>
#include <cstring>
#include <string>

#include "YStyleBuilder.h"
#include "core/YException.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"
#include "tools/YToolText.h"

namespace {

constexpr const char* Usage =
    "usage: stylebuild <definition.xml> <output.ystyle>\n"
    "       stylebuild --list <file.ystyle>\n"
    "       stylebuild --icons <sheet26.png> <sheet13.png> <names.txt> <output.cpp>\n"
    "       stylebuild --cursors <cursors.txt> <output.cpp>\n"
    "       stylebuild --masks <masks.txt> <output.cpp>\n"
    "       stylebuild --container <output> <name> <file>\n";

// Serialised completely before the output is opened, so a failure never
// leaves a half-written file behind.
void WriteOutput(const char* path, YMemoryStream& memory) {
  YFileStream output(PathArgument(path), StreamOpenWrite | StreamOpenCreate);
  output.Write(memory.GetData(), memory.GetSize());
  output.Commit();
}

int Run(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--list" && argc == 3) {
    YFileStream input(PathArgument(argv[2]), StreamOpenRead);
    const std::string text = YStyleBuilder::ListStyle(input);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (mode == "--icons" && argc == 6) {
    const std::string source =
        YStyleBuilder::MakeIconTableSource(PathArgument(argv[2]), PathArgument(argv[3]), PathArgument(argv[4]));
    YStyleBuilder::WriteTextFile(PathArgument(argv[5]), source);
    return 0;
  }
  if (mode == "--cursors" && argc == 4) {
    YStyleBuilder::WriteTextFile(PathArgument(argv[3]), YStyleBuilder::MakeCursorTableSource(PathArgument(argv[2])));
    return 0;
  }
  if (mode == "--masks" && argc == 4) {
    YStyleBuilder::WriteTextFile(PathArgument(argv[3]), YStyleBuilder::MakeMaskTableSource(PathArgument(argv[2])));
    return 0;
  }
  if (mode == "--container" && argc == 5) {
    YMemoryStream memory;
    YStyleBuilder::BuildContainer(PathArgument(argv[3]), PathArgument(argv[4]), memory);
    WriteOutput(argv[2], memory);
    return 0;
  }
  if (argc == 3 && argv[1][0] != '-' && argv[2][0] != 0) {
    YResourceLibrary style;
    YStyleBuilder::BuildStyle(PathArgument(argv[1]), style);
    YMemoryStream memory;
    YStyleBuilder::SaveStyle(style, memory);
    WriteOutput(argv[2], memory);
    return 0;
  }
  std::fputs(Usage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const YException& error) {
    std::fprintf(stderr, "stylebuild: %s\n", MessageText(error.GetMessage()).c_str());
    return 1;
  }
}
