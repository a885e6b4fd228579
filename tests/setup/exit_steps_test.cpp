#include "core/setup/config_store.h"
#include "core/setup/exit_steps.h"
#include "core/setup/setup_host.h"
#include "forms/forms.h"
#include "support/program_folder.h"
#include "support/scripted_messages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace formdesk::test {
namespace {

// The main window as Exit sees it: only what Exit reads and what it ends.
class RecordingHost final : public SetupHost {
public:
    bool adjustmentMode() const override { return adjustments; }
    void setAdjustmentMode(bool on) override { adjustments = on; }
    void showAdjustmentLabels(bool) override {}
    int checkBoxTop() const override { return 0; }
    int checkBoxLeft(int) const override { return 0; }
    int rightMargin() const override { return 0; }
    int capsFlag() const override { return 0; }
    void setCheckBoxTop(int) override {}
    void setCheckBoxLefts(int, int) override {}
    void setRightMargin(int) override {}
    void setCapsFlag(int) override {}
    void enableMainWindow(bool) override {}
    void returnToMainWindow() override {}
    bool formWouldBeLost() const override { return formLost; }
    void endProgram() override { ended = true; }
    void quitProgram() override { ended = true; }

    bool adjustments = false;
    bool formLost = false;
    bool ended = false;
};

// The certificate program's Exit on a temporary program folder, its set-up
// table and the dialog's connection open as the dialog's load leaves them.
struct CertificateExit {
    CertificateExit() : config(form8060_4(), ProgramFolder(folder.path())), office(form8060_4())
    {
        config.openSetupTable();
        office.open(folder.asDataFolder());
    }

    ExitSteps steps(const QString& dataPath)
    {
        SetupValues values{
            {"Blue Sky Aviation", "(555) 123-4567", false, false}, dataPath, folder.path(), false};
        return ExitSteps(form8060_4(), {config, host, messages, office}, values);
    }
    QString storedDataPath() const
    {
        return folder.scalar("SETUPTAC.MDB", "SELECT DataPath FROM Setup").toString();
    }

    TemporaryProgramFolder folder;
    ConfigStore config;
    OfficeRecord office;
    RecordingHost host;
    ScriptedMessages messages;
};

const ExpectedMessage kInvalidPath{"Enter valid path.", "Invalid path", Buttons::Ok,
                                   Icon::Critical};

// The path is stored as typed, without the spaces around it and with its
// final separator; a path that names no data folder is stored all the same
// and then told, and the dialog points back at the program folder.
TEST(ExitSteps, StoresThePathToDataTrimmedWithItsSeparatorAndProvesIt)
{
    struct Case {
        const char* name;
        QString typed;  // %1: the program folder
        QString stored; // %1: the program folder
        ExitSteps::Outcome outcome;
    };
    for (const Case& c : {
             Case{"spaces around", "  %1  ", "%1/", ExitSteps::Outcome::Stored},
             Case{"with its separator", "%1/", "%1/", ExitSteps::Outcome::Stored},
             Case{"a folder elsewhere", "%1/missing", "%1/missing/", ExitSteps::Outcome::PathReset},
             Case{"a backslash ends it", "%1/missing\\", "%1/missing\\",
                  ExitSteps::Outcome::PathReset},
         }) {
        SCOPED_TRACE(c.name);
        CertificateExit exit;
        if (c.outcome == ExitSteps::Outcome::PathReset)
            exit.messages.expect(kInvalidPath);
        EXPECT_EQ(exit.steps(c.typed.arg(exit.folder.path())).run(), c.outcome);
        EXPECT_TRUE(exit.messages.scriptDone());
        EXPECT_EQ(exit.storedDataPath(), c.stored.arg(exit.folder.path()));
        EXPECT_FALSE(exit.host.ended);
    }
}

// With adjustment mode off the program ends to use the changes. A typed form
// is named first, and the user may keep it, unless the data folder in effect
// is no longer the one stored: then it ends all the same.
TEST(ExitSteps, TheEndLetsTheUserKeepATypedFormOnlyWhileTheDataFolderStaysTheSame)
{
    const QString kLost = "The program needs to close to use changes. The form on the screen "
                          "has not been saved and will be lost.";
    const QString kTitle = "Restart program in normal way.";
    struct Case {
        const char* name;
        bool adjustments;
        bool formLost;
        QString inEffect; // %1: the program folder; the stored path names it
        std::optional<ExpectedMessage> asked;
        bool ends;
    };
    const ExpectedMessage keep{kLost, kTitle, Buttons::OkCancel, Icon::Warning, Answer::Cancel};
    const ExpectedMessage endOnOk{kLost, kTitle, Buttons::Ok, Icon::Warning};
    CertificateExit exit; // the end writes nothing: one folder serves every case
    for (const Case& c : {
             Case{"adjustment mode on", true, true, "%1/", std::nullopt, false},
             Case{"nothing typed", false, false, "%1/",
                  ExpectedMessage{"The program needs to close to use changes.", kTitle, Buttons::Ok,
                                  Icon::Critical},
                  true},
             Case{"the same folder", false, true, "%1/", keep, false},
             Case{"the same folder spelt otherwise", false, true, "%1/./", keep, false},
             Case{"the same folder without its separator", false, true, "%1", keep, false},
             Case{"another folder", false, true, "%1/other/", endOnOk, true},
             Case{"none in effect", false, true, "", endOnOk, true},
             Case{"a server in effect", false, true, "postgresql://office-server/office#", endOnOk,
                  true},
         }) {
        SCOPED_TRACE(c.name);
        exit.host = RecordingHost();
        exit.host.adjustments = c.adjustments;
        exit.host.formLost = c.formLost;
        if (c.asked)
            exit.messages.expect(*c.asked);
        ExitSteps steps = exit.steps(exit.folder.asDataFolder());
        steps.endIfChangesNeedIt(c.inEffect.contains("%1") ? c.inEffect.arg(exit.folder.path())
                                                           : c.inEffect);
        EXPECT_TRUE(exit.messages.scriptDone());
        EXPECT_EQ(exit.host.ended, c.ends);
    }
}

} // namespace
} // namespace formdesk::test
