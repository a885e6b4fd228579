#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace formdesk::test {

// A source file as the layer check sees it.
struct SourceFile {
    std::string path; // from the source root, with '/', e.g. "core/sheet/sheet.cpp"
    std::string text;
};

// Every .h and .cpp file under core/, forms/, data/ and apps/ of the source root, by path.
std::vector<SourceFile> readSourceTree(const std::filesystem::path& root);

// The quoted includes among the files that break the layer order, one readable line each:
// first each file's in the order given, line by line, then each include cycle among the
// folders of the middle core layer. Includes that name no project path (Qt, std, generated
// headers, anything in <...>) are not looked at.
//
// Layers, bottom to top; a file may include its own layer and the ones below:
//   core/platform, core/db, core/definition,
//   core/sheet, core/import, core/activity, core/printing, core/setup, core/checks
//   (sideways, no cycle),
//   forms/ (which includes only core/platform, core/definition and itself),
//   core/shell, core/splash, apps/ and data/.
// No file under core/ includes forms/. The engine folders core/db/sqlite, access, server
// and shared are private to core/db; apps/office may include all but access.
std::vector<std::string> layerViolations(const std::vector<SourceFile>& files);

} // namespace formdesk::test
