/*
 * Tests the include-layer check in two ways. The first runs it against the real tree at
 * FORMDESK_SOURCE_DIR. The second runs it on small hand-built trees, each given as a TreeCase with
 * its files and the exact messages expected. The Broken suite's trees each break one kind of rule
 * and list the messages in the order layerViolations must give them. The Lawful suite's trees must
 * give none. Messages are joined one per line before comparing, so a failure shows both whole
 * lists as readable text.
 */
#include "architecture/include_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string_view>

namespace formdesk::test {
namespace {

// Every line ends in a newline, so an empty list gives an empty string and two lists compare equal
// only when their contents and order match.
std::string oneLineEach(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

// Each top must hold at least one file before any violation is looked for. A wrong source root
// would yield no files, and therefore no violations, and the test would pass without checking
// anything. ASSERT ends the test at the first empty top.
TEST(IncludeLayers, SourceTreeIncludesOnlyDownward)
{
    const std::vector<SourceFile> files = readSourceTree(FORMDESK_SOURCE_DIR);
    for (std::string_view top : {"core/", "forms/", "data/", "apps/"})
        ASSERT_TRUE(std::ranges::any_of(
            files, [&](const SourceFile& file) { return file.path.starts_with(top); }))
            << "no source file under " << top << " of " << FORMDESK_SOURCE_DIR;

    const std::vector<std::string> violations = layerViolations(files);
    EXPECT_TRUE(violations.empty()) << violations.size() << " includes break the layer order:\n"
                                    << oneLineEach(violations);
}

// name becomes the test name suffix through caseName, so it is written in letters only, as gtest
// parameter names must be alphanumeric.
struct TreeCase {
    const char* name;
    std::vector<SourceFile> files;
    std::vector<std::string> violations;
};

// Lets gtest print a failing parameter by its name instead of dumping its raw bytes.
void PrintTo(const TreeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The name generator of both suites.
std::string caseName(const ::testing::TestParamInfo<TreeCase>& tree)
{
    return tree.param.name;
}

// Holds no state of its own; each parameter is a separate tree checked from scratch.
class IncludeLayerRules : public ::testing::TestWithParam<TreeCase> {};

TEST_P(IncludeLayerRules, NamesEveryBrokenInclude)
{
    EXPECT_EQ(oneLineEach(layerViolations(GetParam().files)), oneLineEach(GetParam().violations));
}

INSTANTIATE_TEST_SUITE_P(
    Broken, IncludeLayerRules,
    ::testing::Values(
        TreeCase{"SheetIncludesShell",
                 {{"core/sheet/entry_rules.cpp", "#include \"core/sheet/entry_rules.h\"\n"
                                                 "\n"
                                                 "#include \"core/platform/dates.h\"\n"
                                                 "#include \"core/shell/record_store.h\"\n"},
                  {"core/shell/record_store.h", "#include \"core/db/database.h\"\n"}},
                 {"core/sheet/entry_rules.cpp:4 includes core/shell/record_store.h, which lies "
                  "above it"}},
        TreeCase{"UpwardSpelledRoundAbout",
                 {{"core/import/picker.cpp", "#include \"core/import/../shell/seams.h\"\n"}},
                 {"core/import/picker.cpp:1 includes core/shell/seams.h, which lies above it"}},
        TreeCase{"SplashIncludesDataTool",
                 {{"core/splash/program_start.cpp", "#include \"core/splash/program_start.h\"\n"
                                                    "#include \"data/datafiles.h\"\n"}},
                 {"core/splash/program_start.cpp:2 includes data/datafiles.h, which lies above "
                  "it"}},
        TreeCase{"ShellIncludesForms",
                 {{"core/shell/main_window.cpp", "#include \"core/shell/main_window.h\"\n"
                                                 "#include \"forms/forms.h\"\n"}},
                 {"core/shell/main_window.cpp:2 includes forms/forms.h; core/ reads form "
                  "definitions only through core/definition"}},
        TreeCase{
            "FormsIncludesSheetAndDb",
            {{"forms/form8060_4/definition.cpp", "#include \"core/definition/form_definition.h\"\n"
                                                 "#include \"core/sheet/sheet.h\"\n"
                                                 "#include \"core/db/database.h\"\n"}},
            {"forms/form8060_4/definition.cpp:2 includes core/sheet/sheet.h; forms/ may "
             "include only core/platform, core/definition and forms/",
             "forms/form8060_4/definition.cpp:3 includes core/db/database.h; forms/ may "
             "include only core/platform, core/definition and forms/"}},
        TreeCase{"SheetAndImportIncludeEachOther",
                 {{"core/sheet/entry_rules.cpp", "#include \"core/sheet/entry_rules.h\"\n"
                                                 "#include \"core/import/certificate_picker.h\"\n"
                                                 "#include \"core/import/picked.h\"\n"},
                  {"core/import/certificate_picker.cpp",
                   "#include \"core/import/certificate_picker.h\"\n"
                   "#include \"core/sheet/sheet.h\"\n"}},
                 {"include cycle core/import -> core/sheet -> core/import: "
                  "core/import/certificate_picker.cpp:2 includes core/sheet/sheet.h; "
                  "core/sheet/entry_rules.cpp:2 includes core/import/certificate_picker.h"}},
        TreeCase{"CycleThroughThreeFolders",
                 {{"core/setup/folders.cpp", "#include \"core/activity/log.h\"\n"},
                  {"core/activity/log.cpp", "#include \"core/printing/report.h\"\n"},
                  {"core/printing/report.cpp", "#include \"core/setup/folders.h\"\n"},
                  {"core/sheet/sheet.cpp", "#include \"core/setup/folders.h\"\n"}},
                 {"include cycle core/activity -> core/printing -> core/setup -> core/activity: "
                  "core/activity/log.cpp:1 includes core/printing/report.h; "
                  "core/printing/report.cpp:1 includes core/setup/folders.h; "
                  "core/setup/folders.cpp:1 includes core/activity/log.h"}},
        TreeCase{"EngineIncludedFromAbove",
                 {{"apps/office/import_command.cpp", "#include \"core/db/access/access_file.h\"\n"},
                  {"core/activity/activity_log.cpp", "#include \"core/db/server/pg_table.h\"\n"},
                  {"core/setup/load_steps.cpp", "#include \"core/db/shared/column_values.h\"\n"},
                  {"core/shell/record_workflow.h", "#include \"core/db/database.h\"\n"
                                                   "#include \"core/db/sqlite/sqlite_table.h\"\n"}},
                 {"apps/office/import_command.cpp:1 includes core/db/access/access_file.h, which "
                  "is private to core/db",
                  "core/activity/activity_log.cpp:1 includes core/db/server/pg_table.h, which is "
                  "private to core/db",
                  "core/setup/load_steps.cpp:1 includes core/db/shared/column_values.h, which is "
                  "private to core/db",
                  "core/shell/record_workflow.h:2 includes core/db/sqlite/sqlite_table.h, which is "
                  "private to core/db"}},
        TreeCase{"FolderInNoLayer",
                 {{"core/widgets/grid.cpp", "#include \"core/platform/units.h\"\n"},
                  {"core/shell/menus.cpp", "#include \"core/widgets/grid.h\"\n"}},
                 {"core/widgets/grid.cpp:1 includes core/platform/units.h, but core/widgets lies "
                  "in no layer",
                  "core/shell/menus.cpp:1 includes core/widgets/grid.h, which lies in no "
                  "layer"}}),
    caseName);

// SameFolder covers includes inside one folder, and core/db and its subfolders reaching every
// engine. It also covers apps/office reaching server and shared. Downward covers each layer
// reaching lower ones, and data/ freely including forms/ and core/db, since the forms/ limit binds
// only files under forms/. NoProjectPath holds only includes the check ignores: angle brackets
// even around a project path, quoted names outside the four tops, and a commented-out line.
INSTANTIATE_TEST_SUITE_P(
    Lawful, IncludeLayerRules,
    ::testing::Values(
        TreeCase{
            "SameFolder",
            {{"core/db/database_opening.cpp", "#include \"core/db/database.h\"\n"
                                              "#include \"core/db/sqlite/sqlite_database.h\"\n"},
             {"core/db/conversion/access_conversion.cpp",
              "#include \"core/db/access/access_database.h\"\n"},
             {"apps/office/init_command.cpp", "#include \"core/db/server/pg_connection.h\"\n"
                                              "#include \"core/db/shared/sql_identifier.h\"\n"},
             {"core/sheet/sheet.h", "#include \"core/sheet/entry_box.h\"\n"},
             {"forms/form8060_5/definition.cpp", "#include \"forms/definition/builders.h\"\n"
                                                 "#include \"forms/forms.h\"\n"},
             {"data/lay_out_data_files.cpp", "#include \"data/datafiles.h\"\n"}},
            {}},
        TreeCase{
            "Downward",
            {{"apps/varnick/main.cpp", "#include \"core/splash/program_start.h\"\n"
                                       "#include \"forms/forms.h\"\n"},
             {"data/delivered_positions.cpp", "#include \"forms/forms.h\"\n"
                                              "#include \"core/db/database.h\"\n"},
             {"core/splash/program_start.cpp", "#include \"core/shell/main_window.h\"\n"},
             {"core/shell/main_window.cpp", "#include \"core/sheet/sheet.h\"\n"
                                            "#include \"core/definition/form_definition.h\"\n"},
             {"forms/forms.h", "#include \"core/definition/form_definition.h\"\n"
                               "#include \"core/platform/fonts.h\"\n"},
             {"core/sheet/position_table.h", "#include \"core/db/database.h\"\n"},
             {"core/definition/form_definition.h", "#include \"core/platform/message_box.h\"\n"}},
            {}},
        TreeCase{"SidewaysWithoutCycle",
                 {{"core/import/certificate_picker.cpp", "#include \"core/sheet/sheet.h\"\n"
                                                         "#include \"core/setup/folders.h\"\n"},
                  {"core/sheet/position_table.cpp", "#include \"core/setup/folders.h\"\n"},
                  {"core/activity/log.cpp", "#include \"core/printing/report.h\"\n"}},
                 {}},
        TreeCase{"NoProjectPath",
                 {{"core/platform/dates.cpp", "#include <QDate>\n"
                                              "#include \"ui_dates.h\"\n"
                                              "#include \"dates.moc\"\n"
                                              "// #include \"core/shell/record_store.h\"\n"
                                              "#include <core/shell/record_store.h>\n"}},
                 {}}),
    caseName);

} // namespace
} // namespace formdesk::test
