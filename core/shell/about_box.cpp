/*
 * Builds the About text and the dialog that shows it. The text names the program, the build's
 * version and the libraries with their licences. The dialog puts the window icon, when there is
 * one, left of a selectable plain-text label, with an OK button below that accepts the dialog.
 */
#include "core/shell/about_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

namespace formdesk {

QString aboutText(const QString& programName)
{
    // The first arg fills only the heading; the second .arg binds to the licence literal alone, so
    // its %1 becomes the Qt version found at run time.
    return QStringLiteral("%1\nVersion %2\n\n").arg(programName, QStringLiteral(FORMDESK_VERSION)) +
           QStringLiteral(
               "Copyright 2025 The FormDesk Maintainers. All rights reserved: the programs, their "
               "pictures and icons, and their documentation are the project's own work.\n\n"
               "The program uses these libraries, each under its own licence:\n"
               "Qt %1: GNU Lesser General Public License version 3 (LGPL-3)\n"
               "SQLite: dedicated to the public domain\n"
               "libmdb of mdbtools: GNU Lesser General Public License version 2 or later "
               "(LGPL-2+)\n"
               "libpq of PostgreSQL: the PostgreSQL Licence\n"
               "libcups of CUPS: Apache License 2.0 with its exceptions for GPL-2 and LGPL-2 "
               "software (Apache-2.0 with exceptions)")
               .arg(QString::fromLatin1(qVersion()));
}

AboutBox::AboutBox(const QString& programName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    const QString title = QStringLiteral("About ") + programName;
    setWindowTitle(title);
    const QString text = aboutText(programName);
    setAccessibleName(title);
    setAccessibleDescription(text);

    auto* row = new QHBoxLayout;
    // A dialog with no icon of its own reports the application's icon, so the picture shows
    // whenever the program has an icon.
    const QIcon icon = windowIcon();
    if (!icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setPixmap(icon.pixmap(64, 64));
        row->addWidget(picture, 0, Qt::AlignTop);
    }
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("AboutText"));
    // Plain text, so a program name holding markup is shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(title);
    label->setAccessibleDescription(text);
    label->setMinimumWidth(480);
    row->addWidget(label, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("AboutOk"));
    // The screen-reader name is the button's text without its mnemonic ampersand.
    ok->setAccessibleName(ok->text().remove(QLatin1Char('&')));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // Given the dialog as parent, this column becomes the dialog's layout and holds the row and
    // buttons.
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(buttons);
}

} // namespace formdesk
