#pragma once

#include <QDialog>
#include <QString>

namespace formdesk {

// What "About <program>" tells: the program and its version, the project's
// licence, and the libraries the program uses with theirs.
QString aboutText(const QString& programName);

// The About dialog (`AboutBox`): the text (`AboutText`), selectable and read
// by screen readers, and an OK button.
class AboutBox final : public QDialog {
    Q_OBJECT
public:
    AboutBox(const QString& programName, QWidget* parent);
};

} // namespace formdesk
