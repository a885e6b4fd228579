#pragma once

#include "core/platform/file_choosers.h"

#include <QDir>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace formdesk::test {

// Lists the real folders (tests build them in temporary folders) and answers
// the choosing dialogs from a script; a dialog no script expected fails the
// test.
class ScriptedChoosers final : public FileChoosers {
public:
    ~ScriptedChoosers() override
    {
        EXPECT_TRUE(answers_.empty()) << answers_.size() << " chooser answer(s) never asked for";
    }

    // The next dialog's answer; nothing stands for Cancel.
    void answer(std::optional<QString> chosen)
    {
        answers_.push_back({chosen.has_value(), chosen.value_or(QString())});
    }

    QStringList drives() const override { return {QDir::rootPath()}; }
    QStringList subfolders(const QString& folder) const override
    {
        return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    std::optional<QString> chooseFolder(const QString& title, const QString&) override
    {
        return next(title);
    }
    std::optional<QString> chooseFile(const QString& title, const QString&, const QString&) override
    {
        return next(title);
    }
    std::optional<QString> chooseSaveFile(const QString& title, const QString& proposed,
                                          const QString&, const QString&) override
    {
        proposed_.push_back(proposed);
        return next(title);
    }

    // What each save dialog offered, in order.
    const std::vector<QString>& proposed() const { return proposed_; }

private:
    std::optional<QString> next(const QString& title)
    {
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected chooser: " << title.toStdString();
            return std::nullopt;
        }
        const Answer chosen = answers_.front();
        answers_.pop_front();
        if (!chosen.chosen)
            return std::nullopt;
        return chosen.path;
    }

    struct Answer {
        bool chosen = false; // false: Cancel
        QString path;
    };
    std::deque<Answer> answers_;
    std::vector<QString> proposed_;
};

} // namespace formdesk::test
