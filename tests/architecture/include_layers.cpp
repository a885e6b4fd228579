/*
 * Checks a source tree against a fixed order of layers. readSourceTree loads every .h and .cpp
 * file under the four project tops, and layerViolations scans each file's quoted includes, judging
 * each one with ruleBroken against the tables kLayerFolders, kFormsMayInclude and kPrivateFolders.
 * An include that passes and joins two different folders of the middle rank is recorded as an edge
 * of a folder graph, keeping the first include that made each edge. After all files are read,
 * findCycles walks that graph from each folder and appends one message per include cycle, so cycle
 * messages always come after the per-include ones.
 */
#include "architecture/include_layers.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string_view>

namespace formdesk::test {
namespace {

// The rank shared by the sideways folders. Only includes between two different folders of this
// rank feed the cycle check.
constexpr int kMiddleRank = 4;

struct LayerFolder {
    std::string_view folder;
    int rank; // bottom is 1
};

// Searched in order, and the first folder that contains a path wins. So anything under core/db,
// its engine folders included, has rank 2. A folder not listed here, such as core/widgets, has no
// layer.
constexpr std::array<LayerFolder, 14> kLayerFolders{{
    {"core/platform", 1},
    {"core/db", 2},
    {"core/definition", 3},
    {"core/sheet", kMiddleRank},
    {"core/import", kMiddleRank},
    {"core/activity", kMiddleRank},
    {"core/printing", kMiddleRank},
    {"core/setup", kMiddleRank},
    {"core/checks", kMiddleRank},
    {"forms", 5},
    {"core/shell", 6},
    {"core/splash", 7},
    {"apps", 8},
    {"data", 8},
}};

// Compared with the layer folder of the included header, not its full path. core/db is absent, so
// forms/ may not include it even though it ranks lower.
constexpr std::array<std::string_view, 3> kFormsMayInclude{"core/platform", "core/definition",
                                                           "forms"};

// The database engines and what they share are core/db's own: the layers above
// reach them through its interface. The office tool, which sets up the server
// and copies between files and the server, works on them directly.
struct PrivateFolder {
    std::string_view folder;
    std::string_view alsoIncludedFrom; // besides core/db; empty for none
};

// core/db/access has no extra includer, so only files under core/db itself may include it.
constexpr std::array<PrivateFolder, 4> kPrivateFolders{{
    {"core/db/sqlite", "apps/office"},
    {"core/db/access", ""},
    {"core/db/server", "apps/office"},
    {"core/db/shared", "apps/office"},
}};

// The four top folders read from disk. An include whose header lies under none of them is ignored
// entirely.
constexpr std::array<std::string_view, 4> kProjectTops{"core", "forms", "data", "apps"};

// True only when path lies strictly inside folder. For folder "core/db", "core/db/x.h" passes,
// "core/dbx/a.h" fails the '/' test, and "core/db" itself fails the length test.
bool isUnder(std::string_view path, std::string_view folder)
{
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

bool isProjectPath(std::string_view path)
{
    return std::ranges::any_of(kProjectTops,
                               [&](std::string_view top) { return isUnder(path, top); });
}

// Returns a copy of the first matching table entry, so its folder is the layer folder, not the
// path's own subfolder.
std::optional<LayerFolder> layerOf(std::string_view path)
{
    for (const LayerFolder& layer : kLayerFolders)
        if (isUnder(path, layer.folder))
            return layer;
    return std::nullopt;
}

// Used only to name the folder of a file that lies in no layer.
std::string folderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().generic_string();
}

struct Include {
    int line;
    std::string header; // resolved from the source root
};

// Matches lines that begin, after optional blanks, with #include and a quoted name. Angle-bracket
// includes and lines such as "// #include" do not match. Line numbers start at 1 and count blank
// lines. Each name is normalized lexically, so "core/import/../shell/seams.h" is judged as
// core/shell/seams.h.
std::vector<Include> quotedIncludes(const std::string& text)
{
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch match;
        if (std::regex_search(line, match, kInclude))
            includes.push_back(
                {number,
                 std::filesystem::path(match[1].str()).lexically_normal().generic_string()});
    }
    return includes;
}

// A file under core/db may include every engine folder. Otherwise the engine folder that contains
// the header decides: the include passes only if that folder names an extra includer and the file
// lies under it, as when apps/office includes core/db/server.
std::optional<std::string> privateFolderBroken(const std::string& file, const Include& include)
{
    for (const PrivateFolder& engine : kPrivateFolders) {
        if (!isUnder(include.header, engine.folder) || isUnder(file, "core/db"))
            continue;
        if (!engine.alsoIncludedFrom.empty() && isUnder(file, engine.alsoIncludedFrom))
            return std::nullopt;
        return ", which is private to core/db";
    }
    return std::nullopt;
}

// What is wrong with one include, or nothing.
std::optional<std::string> ruleBroken(const std::string& file, const Include& include)
{
    const std::optional<LayerFolder> from = layerOf(file);
    const std::optional<LayerFolder> to = layerOf(include.header);
    // The checks run in this order and the first failing one gives the only message. So a
    // core/sheet file that includes forms/ is told about core/definition, not about rank.
    if (!from)
        return ", but " + folderOf(file) + " lies in no layer";
    if (!to)
        return ", which lies in no layer";
    // Needed for core/shell and core/splash, whose ranks are above forms/ and would otherwise let
    // them include it.
    if (isUnder(file, "core") && to->folder == "forms")
        return "; core/ reads form definitions only through core/definition";
    if (from->folder == "forms" &&
        std::ranges::find(kFormsMayInclude, to->folder) == kFormsMayInclude.end())
        return "; forms/ may include only core/platform, core/definition and forms/";
    // An equal rank passes, which is what lets the middle folders include one another sideways.
    if (to->rank > from->rank)
        return ", which lies above it";
    return privateFolderBroken(file, include);
}

// Folder-level includes among the middle folders: for each edge, the first include making it.
using MiddleGraph = std::map<std::string, std::map<std::string, std::string>>;

// Every simple cycle of the graph, each once: it starts at its smallest folder.
void findCycles(const MiddleGraph& graph, const std::string& start, std::vector<std::string>& path,
                std::vector<std::string>& cycles)
{
    // A folder with no outgoing edges ends this branch.
    const auto edges = graph.find(path.back());
    if (edges == graph.end())
        return;
    for (const auto& edge : edges->second) {
        const std::string& next = edge.first;
        // The loop closes here. Each step's message is the first include that made that edge,
        // looked up in the graph.
        if (next == start) {
            std::string names;
            std::string lines;
            for (std::size_t i = 0; i < path.size(); ++i) {
                names += path[i] + " -> ";
                // The last folder's edge is the one leading back to start.
                const std::string& to = i + 1 < path.size() ? path[i + 1] : start;
                lines += (i == 0 ? ": " : "; ") + graph.at(path[i]).at(to);
            }
            cycles.push_back("include cycle " + names + start + lines);
        } else if (next > start && std::ranges::find(path, next) == path.end()) {
            path.push_back(next);
            findCycles(graph, start, path, cycles);
            path.pop_back();
        }
    }
}

} // namespace

// Tops missing on disk are skipped. Files are read as raw bytes and keyed by their path relative
// to root with '/' separators. The list is then sorted by path, so the report order does not
// depend on the order of directory iteration.
std::vector<SourceFile> readSourceTree(const std::filesystem::path& root)
{
    std::vector<SourceFile> files;
    for (std::string_view top : kProjectTops) {
        const std::filesystem::path folder = root / top;
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files.push_back(
                {entry.path().lexically_relative(root).generic_string(), std::move(text).str()});
        }
    }
    std::ranges::sort(files, {}, &SourceFile::path);
    return files;
}

// Files are taken in the order given and are not sorted again here.
std::vector<std::string> layerViolations(const std::vector<SourceFile>& files)
{
    std::vector<std::string> violations;
    MiddleGraph middle;
    for (const SourceFile& file : files) {
        for (const Include& include : quotedIncludes(file.text)) {
            if (!isProjectPath(include.header))
                continue;
            const std::string where =
                file.path + ":" + std::to_string(include.line) + " includes " + include.header;
            if (const auto broken = ruleBroken(file.path, include)) {
                violations.push_back(where + *broken);
                continue;
            }
            // Both layers are set at this point, because ruleBroken reports any include whose file
            // or header lies in no layer before returning nothing.
            const auto from = layerOf(file.path);
            const auto to = layerOf(include.header);
            // try_emplace keeps the first include seen for an edge, so later includes between the
            // same two folders never appear in a cycle message.
            if (from->rank == kMiddleRank && to->rank == kMiddleRank && from->folder != to->folder)
                middle[std::string(from->folder)].try_emplace(std::string(to->folder), where);
        }
    }
    // Cycles are searched from every folder with outgoing edges, in the map's sorted order.
    for (const auto& edges : middle) {
        std::vector<std::string> path{edges.first};
        findCycles(middle, edges.first, path, violations);
    }
    return violations;
}

} // namespace formdesk::test
