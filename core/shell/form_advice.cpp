/*
 * Connects the form's checks to the sheet. findings gathers each entry box's text by its index,
 * together with today's date and whether the form is new or edited, and passes them to the
 * checker. checkForm and mayPrint both mark the boxes that the findings name. checkForm always
 * reports, while mayPrint stays silent when the setting is off or nothing is found. The setting is
 * read from the user's settings, under the program's name, on each call.
 */
#include "core/shell/form_advice.h"

#include "core/definition/form_definition.h"
#include "core/platform/clock.h"
#include "core/platform/message_box.h"
#include "core/platform/user_settings.h"
#include "core/sheet/sheet.h"

#include <QAction>
#include <map>

namespace formdesk {

namespace {

const QString kCheckFormTitle = QStringLiteral("Check Form");
const QString kBeforePrintingTitle = QStringLiteral("Before printing");
const QString kSettingKey = QStringLiteral("CheckBeforePrinting");

QString linesOf(const std::vector<Finding>& findings)
{
    QStringList lines;
    for (const Finding& finding : findings)
        lines << finding.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

FormAdvice::FormAdvice(const FormDefinition& form, Sheet& sheet, Services services, QObject* parent)
    : QObject(parent), form_(form), sheet_(sheet), services_(std::move(services))
{
    setObjectName(QStringLiteral("FormAdvice"));
}

std::vector<Finding> FormAdvice::findings() const
{
    CheckedForm shown;
    for (const EntryBox* box : sheet_.boxes()) {
        // Boxes may come in any order and with gaps. The vector grows to the largest index and
        // leaves gaps as empty texts: boxes 0 and 3 give four texts, with 1 and 2 empty.
        if (box->index() >= static_cast<int>(shown.boxes.size()))
            shown.boxes.resize(static_cast<size_t>(box->index()) + 1);
        shown.boxes[static_cast<size_t>(box->index())] = box->text();
    }
    shown.today = services_.clock.today();
    shown.newOrEdited = services_.newOrEdited();
    return formdesk::checkForm(form_.checks, shown);
}

// A box named by several findings carries them all, one a line.
void FormAdvice::markBoxes(const std::vector<Finding>& findings)
{
    // Every mark is cleared first, so a box that no longer has findings loses its old mark.
    for (EntryBox* box : sheet_.boxes())
        box->unmark();
    std::map<int, std::pair<QStringList, QStringList>> advice; // box: texts, helps
    for (const Finding& finding : findings)
        for (int box : finding.boxes) {
            advice[box].first << finding.text;
            // Texts are kept even when they repeat, but each help is kept once: two findings that
            // share a help show it on one line.
            if (!advice[box].second.contains(finding.help))
                advice[box].second << finding.help;
        }
    // A finding may name a box the sheet lacks, and that box is skipped.
    for (const auto& [box, texts] : advice)
        if (sheet_.hasBox(box))
            sheet_.box(box).mark(texts.first.join(QLatin1Char('\n')),
                                 texts.second.join(QLatin1Char('\n')));
}

void FormAdvice::checkForm()
{
    const std::vector<Finding> found = findings();
    markBoxes(found);
    // This answers even with nothing found; in that case markBoxes has just cleared every mark.
    if (found.empty())
        services_.messages.ask(QStringLiteral("Nothing to report."), kCheckFormTitle, Buttons::Ok,
                               Icon::Information);
    else
        services_.messages.ask(linesOf(found), kCheckFormTitle, Buttons::Ok, Icon::Warning);
}

bool FormAdvice::mayPrint()
{
    if (!checksBeforePrinting())
        return true;
    const std::vector<Finding> found = findings();
    // When nothing is found the command goes on, and because markBoxes is not called, marks from
    // an earlier check stay.
    if (found.empty())
        return true;
    markBoxes(found);
    const QString text = QStringLiteral("The FAA may return this form:\n\n%1").arg(linesOf(found));
    // Only choice 0, Print anyway, lets the command go on; any other answer stops it.
    return services_.messages.chooseOrLeave(
               text, kBeforePrintingTitle,
               {QStringLiteral("Print anyway"), QStringLiteral("Go back")}, Icon::Warning) == 0;
}

bool FormAdvice::checksBeforePrinting() const
{
    return userSettings(form_.programName).value(kSettingKey, false).toBool();
}

void FormAdvice::setChecksBeforePrinting(bool on)
{
    QSettings settings = userSettings(form_.programName);
    settings.setValue(kSettingKey, on);
}

void FormAdvice::followSetting(QAction& item)
{
    item.setCheckable(true);
    item.setChecked(checksBeforePrinting());
    // Toggling the item writes the setting at once.
    connect(&item, &QAction::toggled, this, &FormAdvice::setChecksBeforePrinting);
}

} // namespace formdesk
