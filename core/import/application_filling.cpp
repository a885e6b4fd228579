/*
 * Turns one application record into a FormFilling without touching the sheet. fillingFrom runs
 * fixed steps in order, and each step writes through a Boxes view. That view records texts into
 * the filling's entries and, for a box not yet written, reads the caller's earlier text. A later
 * write to the same box replaces the earlier text but keeps the box at the position of its first
 * write. Details go through a second view that has no earlier texts.
 */
#include "core/import/application_filling.h"

#include "core/import/application_record.h"
#include "core/platform/dates.h"
#include "core/platform/texts.h"

namespace formdesk {

namespace {

const QString kLineBreak = QStringLiteral("\n");

// The boxes as the filling leaves them; a box it has not written shows its
// text from before.
class Boxes {
public:
    // Holds `written` by reference, so each set lands directly in the FormFilling vector it was
    // built on; that vector must outlive the Boxes.
    Boxes(std::vector<std::pair<int, QString>>& written, BoxText before)
        : written_(written), before_(std::move(before))
    {
    }

    // A box written here wins over `before_`; an empty BoxText, as the details use, makes every
    // unwritten box read as empty.
    QString text(int box) const
    {
        for (const auto& [index, text] : written_)
            if (index == box)
                return text;
        return before_ ? before_(box) : QString();
    }

    // Each box is kept once: a second write replaces the text in place, so a box written and then
    // emptied stays listed with an empty text.
    void set(int box, const QString& text)
    {
        for (auto& [index, old] : written_)
            if (index == box) {
                old = text;
                return;
            }
        written_.emplace_back(box, text);
    }

private:
    std::vector<std::pair<int, QString>>& written_;
    BoxText before_;
};

QString withoutDashes(QString text)
{
    return text.remove(QLatin1Char('-'));
}

// Blanks only, as the name was typed: other characters stay.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Tabs and other whitespace are not blanks here and stay on both ends.
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

// The leading digits, blanks passed over, without leading zeros: compared as
// texts, so that no length of number overflows.
QString leadingNumber(const QString& text)
{
    // Blanks and tabs are passed over between digits too, and zeros are dropped only while no
    // digit is kept: " 0012 3x" gives "123". A text without digits gives "0", so "abc" matches
    // "000".
    QString digits;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        if (!isAsciiDigit(c))
            break;
        if (!(digits.isEmpty() && c == u'0'))
            digits.append(c);
    }
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

void copyTexts(const std::vector<ImportedText>& texts, const ApplicationRecord& application,
               bool examinePrint, Boxes& boxes)
{
    for (const ImportedText& text : texts) {
        // The same skip as in columnsRead, so a step never reads a column the reading left out.
        if (text.needsExaminePrint && !examinePrint)
            continue;
        // The box keeps its earlier text, not an empty one, when the source column has no value.
        if (text.keptWithoutValue && !application.hasValue(text.from))
            continue;
        QString value = application.text(text.from);
        // From "Springfield" and a joined "IL" the box gets "SPRINGFIELD, IL"; a joined column
        // without value adds no comma.
        if (!text.joined.name.isEmpty() && application.hasValue(text.joined))
            value += QStringLiteral(", ") + application.text(text.joined);
        boxes.set(text.box, toCapitals(value));
    }
}

// The text of the last ticked of `ticks`, if any is.
std::optional<QString> lastTicked(const std::vector<TickText>& ticks,
                                  const ApplicationRecord& application)
{
    std::optional<QString> text;
    // Every tick is checked, so when several are ticked the last in the list wins.
    for (const TickText& tick : ticks)
        if (application.ticked(tick.tick))
            text = tick.text;
    return text;
}

void fillSocialSecurityNumber(const ApplicationImportDef& def, const ApplicationRecord& application,
                              Boxes& boxes)
{
    const QString ssn = application.text(def.ssn);
    // Certificate number "123456789" and SSN "123-45-6789" both read as 123456789 once the dashes
    // are gone, so the SSN box is written empty.
    const bool isCertificateNumber =
        application.hasValue(def.certificateNumber) &&
        sameLeadingNumber(application.text(def.certificateNumber), withoutDashes(ssn));
    boxes.set(def.ssnBox, isCertificateNumber ? QString() : toCapitals(ssn));
}

void fillIssuance(const ApplicationImportDef& def, const ApplicationRecord& application,
                  FormFilling& filling, Boxes& boxes)
{
    const bool reissued = application.ticked(def.reissueTick);
    // Without the flag both check boxes stay unset, and apply leaves them as they are.
    if (def.marksIssuanceCheckBoxes) {
        filling.original = !reissued;
        filling.reissue = reissued;
    }
    if (reissued && def.supersededDateBox >= 0)
        boxes.set(def.supersededDateBox, toCapitals(application.text(def.supersededDate)));
}

QString ratingText(const ApplicationImportDef& def, const RatingTick& rating,
                   const ApplicationRecord& application)
{
    if (!rating.column.name.isEmpty())
        return application.text(rating.column);
    QString text = rating.text;
    // The word is appended straight after the text; no separator is added here.
    if (rating.withAircraftWord)
        text += lastTicked(def.aircraftWords, application).value_or(QString());
    return text;
}

void fillRatings(const ApplicationImportDef& def, const ApplicationRecord& application,
                 Boxes& boxes)
{
    for (const RatingTick& rating : def.ratings) {
        if (!application.ticked(rating.tick))
            continue;
        const QString line = ratingText(def, rating, application);
        // For the first rating this is the sheet's earlier text, unless an earlier step wrote the
        // box.
        const QString before = boxes.text(def.ratingsBox);
        // With After, ratings "A" then "B" on an empty box give "A\n", then "A\nB\n". Otherwise
        // each line comes after a break: "\nA", then "\nA\nB". The whole text is put in capitals
        // again each time.
        if (def.ratingBreak == RatingBreak::After)
            boxes.set(def.ratingsBox, toCapitals(before + line) + kLineBreak);
        else
            boxes.set(def.ratingsBox, toCapitals(before + kLineBreak + line));
    }
}

} // namespace

QString givenNamesFirst(const QString& name)
{
    // Only the first comma splits: "Smith,Ann, B" gives "ANN, B SMITH".
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0)
        return toCapitals(name);
    return toCapitals(trimBlanks(name.mid(comma + 1)) + QLatin1Char(' ') + name.left(comma));
}

bool sameLeadingNumber(const QString& a, const QString& b)
{
    return leadingNumber(a) == leadingNumber(b);
}

FormFilling fillingFrom(const ApplicationImportDef& def, const ApplicationRecord& application,
                        const BoxText& current, const QDate& today, bool examinePrint)
{
    FormFilling filling;
    Boxes boxes(filling.entries, current);
    // The name is written before the entries, so an entry mapped to the same box overrides it.
    if (def.nameBox >= 0 && application.hasValue(def.name))
        boxes.set(def.nameBox, givenNamesFirst(application.text(def.name)));
    copyTexts(def.entries, application, examinePrint, boxes);
    if (def.ssnBox >= 0)
        fillSocialSecurityNumber(def, application, boxes);
    // Runs after the name, entries and SSN steps and blanks whatever they wrote; the later steps
    // can still fill these boxes.
    for (int box : def.emptiedBoxes)
        boxes.set(box, QString());
    if (def.kindBox >= 0)
        if (const std::optional<QString> kind = lastTicked(def.kinds, application))
            boxes.set(def.kindBox, toCapitals(*kind));
    if (def.reissueTick >= 0)
        fillIssuance(def, application, filling, boxes);
    if (def.ratingsBox >= 0)
        fillRatings(def, application, boxes);
    if (def.sexBox >= 0)
        if (const std::optional<QString> sex = lastTicked(def.sexes, application))
            boxes.set(def.sexBox, *sex);
    filling.showsCertificateBox = def.showsCertificateBox;
    if (def.todayBox >= 0)
        boxes.set(def.todayBox, formatDate(today));
    if (def.nationalityBox >= 0) {
        const QString nation = application.text(def.nationality);
        boxes.set(def.nationalityBox,
                  sortsAfterOneBlank(nation) ? toCapitals(nation) : def.defaultNationality);
    }
    // Details have their own list and no earlier texts, so they never mix with the entries.
    Boxes details(filling.details, {});
    copyTexts(def.details, application, examinePrint, details);
    return filling;
}

} // namespace formdesk
