/*
 * Checks the form on the screen against a FormChecks. checkForm walks the rules in order and hands
 * each one to the routine for its kind. That routine reads the boxes by their position in
 * rule.boxes, names them by their captions from boxNames, and appends any Finding to the one
 * shared vector. Date rules read their boxes through dateIn, so an empty or unreadable date makes
 * the rule give nothing; only the rule of empty boxes reports missing text.
 */
#include "core/checks/form_checker.h"

#include "core/platform/dates.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace formdesk {

namespace {

// The widest span of years from birth to issuance that passes without a finding.
constexpr int kOldestYears = 100;

QString boxText(const CheckedForm& form, int box)
{
    // An index outside the form's boxes reads as empty text, so a rule naming such a box sees
    // nothing rather than failing.
    return box >= 0 && box < static_cast<int>(form.boxes.size()) ? form.boxes[box] : QString();
}

bool isEmpty(const QString& text)
{
    // A box holding only blanks counts as empty.
    return text.trimmed().isEmpty();
}

std::optional<QDate> dateIn(const CheckedForm& form, int box)
{
    const QString text = boxText(form, box);
    if (isEmpty(text))
        return std::nullopt;
    // The text is trimmed before it is read, so surrounding blanks do not stop a date from
    // reading.
    return readDate(text.trimmed(), form.today);
}

QStringList linesOf(const QString& text)
{
    QStringList lines;
    // Splits at CR LF, CR or LF and drops blank lines. The kept lines are trimmed and upper-cased,
    // so callers compare them against upper-case words with a case-sensitive test.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed().toUpper();
    return lines;
}

bool holdsWords(const QString& text, const QString& words)
{
    // The words are escaped and bounded by \b, so they match only whole. For example, "PRIVATE
    // PILOT" does not match inside "PRIVATE PILOTS".
    const QRegularExpression phrase(
        QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(words)),
        QRegularExpression::CaseInsensitiveOption);
    return phrase.match(text).hasMatch();
}

bool holdsAny(const QString& text, const QStringList& words)
{
    // Unlike holdsWords, a plain substring test: a word also matches inside a longer word.
    for (const QString& w : words)
        if (text.contains(w, Qt::CaseInsensitive))
            return true;
    return false;
}

// The boxes as the examiner finds them on the paper; lines under one caption
// are named once.
QString namesOf(const FormChecks& checks, const std::vector<int>& boxes)
{
    QStringList names;
    // Captions are kept in box order. A caption shared by several boxes is added once, and a box
    // without a caption adds nothing.
    for (int b : boxes) {
        const auto name = checks.boxNames.find(b);
        if (name != checks.boxNames.end() && !names.contains(name->second))
            names << name->second;
    }
    return names.join(QStringLiteral(", "));
}

QString nameOf(const FormChecks& checks, int box)
{
    return namesOf(checks, {box});
}

// A caption may end with its own full stop ("REG. NO.").
QString sentence(const QString& text)
{
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

QString cfr(const QString& section)
{
    return QStringLiteral("14 CFR %1").arg(section);
}

// Every rating line a glider or a balloon rating: "LIGHTER-THAN-AIR" alone or
// "AIRSHIP" is neither.
bool onlyGliderOrBalloon(const QString& ratings)
{
    const QStringList lines = linesOf(ratings);
    // Empty ratings give false, so an empty box never lowers an age minimum.
    if (lines.isEmpty())
        return false;
    for (const QString& line : lines)
        if (!line.contains(QStringLiteral("GLIDER")) && !line.contains(QStringLiteral("BALLOON")))
            return false;
    return true;
}

const QString kAgeHelp = QStringLiteral(
    "The age is counted on the date of issuance. A birthday counts as reached on its day; a "
    "birthday on 29 February counts as reached on 1 March in years without that day (this "
    "program's convention, not the regulation's).");

void checkAges(const FormChecks& checks, const CheckRule& rule, const CheckedForm& form,
               std::vector<Finding>& findings)
{
    // rule.boxes holds, in order, the birth date, issue date, privileges, ratings and limitations;
    // at() throws when the rule lists fewer.
    const int birthBox = rule.boxes.at(0), issueBox = rule.boxes.at(1);
    const int privilegesBox = rule.boxes.at(2), ratingsBox = rule.boxes.at(3),
              limitsBox = rule.boxes.at(4);
    const std::optional<QDate> birth = dateIn(form, birthBox);
    const std::optional<QDate> issued = dateIn(form, issueBox);
    // A birth after issuance gives no age finding here; the birth-date rule reports it.
    if (!birth || !issued || *birth > *issued)
        return;
    const int age = ageOn(*birth, *issued);
    const QString privileges = boxText(form, privilegesBox);
    const QString ratings = boxText(form, ratingsBox);
    const QString limits = boxText(form, limitsBox);
    // Each minimum whose words stand whole in the privileges is tested on its own.
    for (const AgeMinimum& minimum : checks.ages) {
        bool named = false;
        for (const QString& w : minimum.words)
            named = named || holdsWords(privileges, w);
        if (!named)
            continue;
        int years = minimum.years;
        // The glider-or-balloon years are applied first and the restricted years last, so a
        // restricted word wins over a glider or balloon rating. With minimums 17, 16 and 18,
        // ratings "GLIDER" with a restricted word give 18.
        if (minimum.gliderOrBalloonYears > 0 && onlyGliderOrBalloon(ratings))
            years = minimum.gliderOrBalloonYears;
        if (minimum.restrictedYears > 0 && (holdsAny(ratings, minimum.restrictedWords) ||
                                            holdsAny(limits, minimum.restrictedWords)))
            years = minimum.restrictedYears;
        // An age equal to the minimum passes. Born 1 March 2005 and issued 1 March 2022 gives 17,
        // which meets 17.
        if (age >= years)
            continue;
        findings.push_back(
            {QStringLiteral(
                 "Age %1 on the date of issuance (%2): the %3 certificate (%4) needs %5 (%6).")
                 .arg(age)
                 .arg(namesOf(checks, {birthBox, issueBox}), minimum.certificate,
                      nameOf(checks, privilegesBox))
                 .arg(years)
                 .arg(cfr(minimum.section)),
             kAgeHelp,
             {birthBox, issueBox, privilegesBox}});
    }
}

void checkBirthDate(const FormChecks& checks, const CheckRule& rule, const CheckedForm& form,
                    std::vector<Finding>& findings)
{
    const int birthBox = rule.boxes.at(0), issueBox = rule.boxes.at(1);
    const std::optional<QDate> birth = dateIn(form, birthBox);
    const std::optional<QDate> issued = dateIn(form, issueBox);
    // Without both dates no finding is given; the rule of empty boxes covers a missing one.
    if (!birth || !issued)
        return;
    const QString help = QStringLiteral("A date of birth is checked against the date of issuance.");
    // At most one finding is given. A birth exactly 100 years before issuance is not earlier than
    // issued minus 100 years, so it passes.
    if (*birth > *issued)
        findings.push_back({QStringLiteral("Date of birth (%1) after the date of issuance (%2).")
                                .arg(nameOf(checks, birthBox), nameOf(checks, issueBox)),
                            help,
                            {birthBox, issueBox}});
    else if (*birth < issued->addYears(-kOldestYears))
        findings.push_back(
            {QStringLiteral("Date of birth (%1) more than %2 years before the date of issuance "
                            "(%3).")
                 .arg(nameOf(checks, birthBox))
                 .arg(kOldestYears)
                 .arg(nameOf(checks, issueBox)),
             help,
             {birthBox, issueBox}});
}

void checkToday(const FormChecks& checks, const CheckRule& rule, const CheckedForm& form,
                std::vector<Finding>& findings)
{
    // A form neither new nor edited keeps its old date without a finding.
    if (!form.newOrEdited)
        return;
    const int box = rule.boxes.at(0);
    const std::optional<QDate> day = dateIn(form, box);
    // An empty or unreadable date, or today's date, gives no finding.
    if (!day || *day == form.today)
        return;
    const QString when =
        *day > form.today ? QStringLiteral("in the future") : QStringLiteral("not today");
    QString text = QStringLiteral("%1 (%2) is %3: %4.")
                       .arg(rule.subject, nameOf(checks, box), when, formatDate(*day));
    QString help =
        QStringLiteral("A form that is new or edited is expected to carry today's date.");
    // With a section, the closing full stop is cut and the citation is put before a new one, so
    // the text ends "(14 CFR section)."
    if (!rule.section.isEmpty()) {
        text.chop(1);
        text += QStringLiteral(" (%1).").arg(cfr(rule.section));
        help += QStringLiteral(" A temporary certificate is issued for up to 120 days from it.");
    }
    findings.push_back({text, help, {box}});
}

void checkDesignation(const FormChecks& checks, const CheckRule& rule, const CheckedForm& form,
                      std::vector<Finding>& findings)
{
    const int expiresBox = rule.boxes.at(0), issueBox = rule.boxes.at(1);
    const std::optional<QDate> expires = dateIn(form, expiresBox);
    const std::optional<QDate> issued = dateIn(form, issueBox);
    // An expiry on or after the issue date passes; an expiry one day before it gives a finding.
    if (!expires || !issued || *expires >= *issued)
        return;
    findings.push_back(
        {QStringLiteral("The examiner's designation ended on %1 (%2), before the date of "
                        "issuance (%3).")
             .arg(formatDate(*expires), nameOf(checks, expiresBox), nameOf(checks, issueBox)),
         QStringLiteral(
             "A designation that ends on the date of issuance is still current that day."),
         {expiresBox, issueBox}});
}

// A commercial pilot with an airplane or powered-lift category rating and no
// instrument rating of that category is limited on carrying passengers for hire.
void checkPassengerLimitation(const FormChecks& checks, const CheckRule& rule,
                              const CheckedForm& form, std::vector<Finding>& findings)
{
    const int privilegesBox = rule.boxes.at(0), ratingsBox = rule.boxes.at(1),
              limitsBox = rule.boxes.at(2);
    // Only commercial pilot privileges are checked. Limitations already naming passengers for
    // hire, in any case, satisfy both categories at once.
    if (!holdsWords(boxText(form, privilegesBox), QStringLiteral("COMMERCIAL PILOT")))
        return;
    if (boxText(form, limitsBox)
            .contains(QStringLiteral("PASSENGERS FOR HIRE"), Qt::CaseInsensitive))
        return;
    const QStringList lines = linesOf(boxText(form, ratingsBox));
    // Each category is judged on its own, so one form can give a finding for AIRPLANE and another
    // for POWERED-LIFT.
    for (const QString& category : {QStringLiteral("AIRPLANE"), QStringLiteral("POWERED-LIFT")}) {
        const QString instrument = QStringLiteral("INSTRUMENT ") + category;
        bool rated = false, instrumentRated = false;
        for (const QString& line : lines) {
            // Lines are upper case here, so a plain contains finds "INSTRUMENT AIRPLANE". A line
            // such as "AIRPLANE SINGLE ENGINE LAND", with no instrument line, marks the category
            // as rated without the instrument rating.
            if (line.contains(instrument))
                instrumentRated = true;
            else if (holdsWords(line, category) && !line.startsWith(QStringLiteral("INSTRUMENT")))
                rated = true;
        }
        if (!rated || instrumentRated)
            continue;
        findings.push_back(
            {QStringLiteral(
                 "Commercial pilot, %1 rating without %2 (%3): the limitations (%4) should "
                 "bar carrying passengers for hire on cross-country flights of more than 50 "
                 "nautical miles or at night (%5).")
                 .arg(category, instrument, namesOf(checks, {privilegesBox, ratingsBox}),
                      nameOf(checks, limitsBox), cfr(rule.section)),
             QStringLiteral("The limitations count as carrying it when they hold the words "
                            "\"PASSENGERS FOR HIRE\"."),
             {privilegesBox, ratingsBox, limitsBox}});
    }
}

void checkFilled(const FormChecks& checks, const CheckRule& rule, const CheckedForm& form,
                 std::vector<Finding>& findings)
{
    // Every empty box of the rule is collected, so one finding names them all and marks each on
    // the sheet.
    std::vector<int> empty;
    for (int box : rule.boxes)
        if (isEmpty(boxText(form, box)))
            empty.push_back(box);
    if (empty.empty())
        return;
    const QString text =
        sentence(QStringLiteral("Empty (%1): %2").arg(rule.subject, namesOf(checks, empty)));
    findings.push_back({text, QStringLiteral("A box holding only blanks counts as empty."), empty});
}

} // namespace

int ageOn(const QDate& birth, const QDate& day)
{
    // Worked example for a birth on 29 February 2000. On 28 February 2001 the months are equal and
    // 28 < 29, so the age is 0. On 1 March 2001 month 3 is past month 2, so the age is 1.
    int years = day.year() - birth.year();
    // Month and day compared as numbers: 29 February is not reached on 28
    // February of a year without it, and is on 1 March.
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --years;
    return years;
}

std::vector<Finding> checkForm(const FormChecks& checks, const CheckedForm& form)
{
    std::vector<Finding> findings;
    // Findings come out in the order of the rules, and within an age rule in the order of
    // checks.ages.
    for (const CheckRule& rule : checks.rules) {
        switch (rule.kind) {
        case CheckRule::Kind::MinimumAge: checkAges(checks, rule, form, findings); break;
        case CheckRule::Kind::BirthDateBeforeIssuance:
            checkBirthDate(checks, rule, form, findings);
            break;
        case CheckRule::Kind::DateIsToday: checkToday(checks, rule, form, findings); break;
        case CheckRule::Kind::DesignationCurrent:
            checkDesignation(checks, rule, form, findings);
            break;
        case CheckRule::Kind::CommercialPassengerLimitation:
            checkPassengerLimitation(checks, rule, form, findings);
            break;
        case CheckRule::Kind::BoxesFilled: checkFilled(checks, rule, form, findings); break;
        }
    }
    return findings;
}

} // namespace formdesk
