/*
 * Tests the checks that form8060_4 and form8060_5 define, run through checkForm. Each case starts
 * from a completed certificate or notice that yields no findings and changes one or a few boxes.
 * The test then compares the finding texts, and where it matters the boxes a finding points to,
 * against exact expected wording. A fixed today makes the date rules repeatable, and newOrEdited
 * decides whether the date of issuance or examination must equal today. The last two tests check
 * that findings and rules name boxes by the captions printed on the paper, not by their numbers.
 */
#include "core/checks/form_checker.h"

#include "forms/forms.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace formdesk {
namespace {

// Fixed rather than read from the clock, so yesterday always formats as 12-12-2026 and tomorrow as
// 12-14-2026 in the expected texts.
const QDate kToday(2026, 12, 13);

QString day(const QDate& d)
{
    // Month, day and four-digit year with zero padding, as the date boxes hold them here; kToday
    // gives 12-13-2026.
    return d.toString(QStringLiteral("MM-dd-yyyy"));
}

// A temporary certificate with nothing to report, issued today.
CheckedForm completeCertificate()
{
    CheckedForm f;
    f.today = kToday;
    f.newOrEdited = true;
    // Boxes are indexed by number, so 20 entries cover boxes 0 to 19. Boxes 0, 4, 14 and 15 stay
    // empty, and the complete certificate still yields no findings.
    f.boxes = std::vector<QString>(20);
    f.boxes[1] = "JOHN Q DOE";
    f.boxes[2] = "1420 N OLIVER ST";
    f.boxes[3] = "WICHITA, KS 67208";
    // Born in 1961: above every minimum age and within 100 years of issuance.
    f.boxes[5] = "04-12-1961";
    f.boxes[6] = "71";
    f.boxes[7] = "185";
    f.boxes[8] = "BRN";
    f.boxes[9] = "BLU";
    f.boxes[10] = "M";
    f.boxes[11] = "USA";
    f.boxes[12] = "PRIVATE PILOT";
    // Ratings go one per line, separated by CRLF; a trailing line break is accepted.
    f.boxes[13] = "AIRPLANE SINGLE-ENGINE LAND\r\n";
    // Issued today, so the issuance rule holds while newOrEdited is true.
    f.boxes[16] = day(kToday);
    f.boxes[17] = "MARTIN R HALVERSEN";
    f.boxes[18] = "CE07-1193";
    f.boxes[19] = "06-30-2027";
    return f;
}

CheckedForm completeNotice()
{
    CheckedForm f;
    f.today = kToday;
    f.newOrEdited = true;
    // Boxes 0 to 16. The ones left unset are not required by the notice's checks, since this
    // notice yields no findings.
    f.boxes = std::vector<QString>(17);
    f.boxes[1] = "KEVIN T MARSH";
    f.boxes[2] = "2210 W 13TH ST N";
    f.boxes[3] = "WICHITA, KS 67203";
    f.boxes[8] = "CESSNA 152";
    f.boxes[12] = "PRIVATE PILOT";
    f.boxes[13] = "STEEP TURNS";
    // The date of examination, set to today so that a new notice passes the date rule.
    f.boxes[14] = day(kToday);
    f.boxes[15] = "MARTIN R HALVERSEN";
    f.boxes[16] = "CE07-1193";
    return f;
}

// Keeps the texts in the order checkForm returns them, so every comparison also checks that order.
QStringList textsOf(const std::vector<Finding>& findings)
{
    QStringList texts;
    for (const Finding& f : findings)
        texts << f.text;
    return texts;
}

QStringList certificateFindings(const CheckedForm& f)
{
    return textsOf(checkForm(form8060_4().checks, f));
}

TEST(FormChecks, CompleteFormsGiveNothingToReport)
{
    // The baseline for every other test: when a changed copy yields a finding, it comes from the
    // change alone.
    EXPECT_EQ(certificateFindings(completeCertificate()), QStringList());
    EXPECT_EQ(textsOf(checkForm(form8060_5().checks, completeNotice())), QStringList());
}

TEST(FormChecks, MinimumAgeOnTheDateOfIssuance)
{
    // Birth dates are set relative to 1 March 2026. For example, addYears(-16).addDays(1) means
    // born 2 March 2010, one day short of 16.
    const QDate issued(2026, 3, 1);
    // A glider-only student needs 14, but adding an airplane rating raises this to 16. A private
    // balloon pilot passes at 16, while lighter-than-air alone or airship needs 17. "Recreational
    // Pilot" is recognized in mixed case. An airline transport pilot needs 23, or 21 when
    // RESTRICTED PRIVILEGES 61.160 is in the limits or R-ATP is in the ratings.
    const struct {
        const char* name;
        QDate birth;
        QString privileges;
        QString ratings;
        QString limits;
        QString finding; // empty: none
    } cases[] = {
        {"student the day of the 16th birthday", issued.addYears(-16), "STUDENT PILOT",
         "AIRPLANE SINGLE-ENGINE LAND", "", ""},
        {"student the day before", issued.addYears(-16).addDays(1), "STUDENT PILOT",
         "AIRPLANE SINGLE-ENGINE LAND", "",
         "Age 15 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the student pilot "
         "certificate (IX. PRIVILEGES) "
         "needs 16 (14 CFR 61.83)."},
        {"student glider only at 14", issued.addYears(-14), "STUDENT PILOT", "GLIDER", "", ""},
        {"student glider only at 13", issued.addYears(-14).addDays(1), "STUDENT PILOT", "GLIDER",
         "",
         "Age 13 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the student pilot "
         "certificate (IX. PRIVILEGES) "
         "needs 14 (14 CFR 61.83)."},
        {"student glider and airplane at 15", issued.addYears(-15), "STUDENT PILOT",
         "GLIDER\r\nAIRPLANE SINGLE-ENGINE LAND\r\n", "",
         "Age 15 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the student pilot "
         "certificate (IX. PRIVILEGES) "
         "needs 16 (14 CFR 61.83)."},
        {"private balloon at 16", issued.addYears(-16), "PRIVATE PILOT", "LIGHTER-THAN-AIR BALLOON",
         "", ""},
        {"private lighter-than-air alone at 16", issued.addYears(-16), "PRIVATE PILOT",
         "LIGHTER-THAN-AIR", "",
         "Age 16 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the private pilot "
         "certificate (IX. PRIVILEGES) "
         "needs 17 (14 CFR 61.103)."},
        {"private airship at 16", issued.addYears(-16), "PRIVATE PILOT", "LIGHTER-THAN-AIR AIRSHIP",
         "",
         "Age 16 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the private pilot "
         "certificate (IX. PRIVILEGES) "
         "needs 17 (14 CFR 61.103)."},
        {"sport pilot at 16", issued.addYears(-16), "SPORT PILOT", "AIRPLANE", "",
         "Age 16 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the sport pilot "
         "certificate (IX. PRIVILEGES) "
         "needs 17 (14 CFR 61.305)."},
        {"recreational glider at 16", issued.addYears(-16), "Recreational Pilot", "GLIDER", "",
         "Age 16 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the recreational "
         "pilot certificate (IX. "
         "PRIVILEGES) needs 17 (14 CFR 61.96)."},
        {"airline transport at 22 is no sport pilot", issued.addYears(-22),
         "AIRLINE TRANSPORT PILOT", "AIRPLANE MULTIENGINE LAND", "",
         "Age 22 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the airline "
         "transport pilot certificate "
         "(IX. PRIVILEGES) needs 23 (14 CFR 61.153)."},
        {"restricted airline transport at 21", issued.addYears(-21), "AIRLINE TRANSPORT PILOT",
         "AIRPLANE MULTIENGINE LAND", "RESTRICTED PRIVILEGES 61.160", ""},
        {"restricted airline transport at 20", issued.addYears(-21).addDays(1),
         "AIRLINE TRANSPORT PILOT", "AIRPLANE MULTIENGINE LAND\r\nR-ATP", "",
         "Age 20 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the airline "
         "transport pilot certificate "
         "(IX. PRIVILEGES) needs 21 (14 CFR 61.153)."},
        {"commercial born on 29 February, on 1 March", QDate(2008, 2, 29), "COMMERCIAL PILOT",
         "ROTORCRAFT HELICOPTER", "", ""},
        {"ground instructor at 17", issued.addYears(-17), "GROUND INSTRUCTOR", "", "",
         "Age 17 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the ground "
         "instructor certificate (IX. PRIVILEGES) "
         "needs 18 (14 CFR 61.213)."},
        {"flight instructor at 17", issued.addYears(-17), "FLIGHT INSTRUCTOR",
         "INSTRUMENT AIRPLANE", "",
         "Age 17 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the flight "
         "instructor certificate (IX. PRIVILEGES) "
         "needs 18 (14 CFR 61.183)."},
    };
    // newOrEdited is false, so the March issuance date is not held to today. Empty ratings fall
    // back to "X", because an empty ratings box would add an empty-box finding. Only findings that
    // start with "Age " are kept, so others, such as the commercial passenger limitation, do not
    // disturb the comparison.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedForm f = completeCertificate();
        f.newOrEdited = false;
        f.boxes[5] = day(c.birth);
        f.boxes[12] = c.privileges;
        f.boxes[13] = c.ratings.isEmpty() ? QStringLiteral("X") : c.ratings;
        f.boxes[14] = c.limits;
        f.boxes[16] = day(issued);
        QStringList ages;
        for (const QString& t : certificateFindings(f))
            if (t.startsWith(QStringLiteral("Age ")))
                ages << t;
        EXPECT_EQ(ages, c.finding.isEmpty() ? QStringList() : QStringList{c.finding});
    }
}

TEST(FormChecks, TwentyNinthOfFebruaryIsReachedOnTheFirstOfMarch)
{
    const QDate birth(2008, 2, 29);
    // ageOn treats a 29 February birthday as reached on 1 March in common years: 17 on 28 February
    // 2026 and 18 on 1 March. In the leap year 2028 the birthday falls on 29 February itself,
    // giving 20.
    EXPECT_EQ(ageOn(birth, QDate(2026, 2, 28)), 17);
    EXPECT_EQ(ageOn(birth, QDate(2026, 3, 1)), 18);
    EXPECT_EQ(ageOn(birth, QDate(2028, 2, 29)), 20);
    CheckedForm f = completeCertificate();
    f.newOrEdited = false;
    f.boxes[5] = day(birth);
    f.boxes[12] = "COMMERCIAL PILOT";
    f.boxes[13] = "ROTORCRAFT HELICOPTER";
    f.boxes[16] = "02-28-2026";
    // Issued on 28 February, the holder is 17, one day short of the commercial 18. The single
    // finding points at birth date, issuance date and privileges, in that order, and its help
    // contains the words "not the regulation's".
    const std::vector<Finding> findings = checkForm(form8060_4().checks, f);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].boxes, (std::vector<int>{5, 16, 12}));
    EXPECT_TRUE(findings[0].help.contains(QStringLiteral("not the regulation's")));
    // Issued on 1 March, the holder is 18 and nothing at all is reported.
    f.boxes[16] = "03-01-2026";
    EXPECT_EQ(certificateFindings(f), QStringList());
}

TEST(FormChecks, DatesOfBirthIssuanceAndDesignation)
{
    // A birth date one day after issuance is reported. Exactly 100 years before passes, and one
    // day more is reported. An unreadable birth date yields no finding. For a new or edited form,
    // issuance yesterday is "not today" and tomorrow is "in the future". A stored form printed
    // unchanged keeps its old dates without a finding. A designation ending on the issuance day
    // passes. An empty designation box is neither reported empty nor compared.
    const struct {
        const char* name;
        QString birth;
        QString issued;
        QString expires;
        bool newOrEdited;
        QStringList findings;
    } cases[] = {
        {"birth after issuance",
         "12-14-2026",
         day(kToday),
         "06-30-2027",
         true,
         {"Date of birth (DATE OF BIRTH) after the date of issuance (X. DATE OF ISSUANCE)."}},
        {"a hundred years before", day(kToday.addYears(-100)), day(kToday), "06-30-2027", true, {}},
        {"more than a hundred years before",
         day(kToday.addYears(-100).addDays(-1)),
         day(kToday),
         "06-30-2027",
         true,
         {"Date of birth (DATE OF BIRTH) more than 100 years before the date of issuance (X. DATE "
          "OF ISSUANCE)."}},
        {"unreadable birth date", "sometime in 1990", day(kToday), "06-30-2027", true, {}},
        {"issued yesterday, new",
         "04-12-1961",
         day(kToday.addDays(-1)),
         "06-30-2027",
         true,
         {"Date of issuance (X. DATE OF ISSUANCE) is not today: 12-12-2026 (14 CFR 61.17)."}},
        {"issued tomorrow, edited",
         "04-12-1961",
         day(kToday.addDays(1)),
         "06-30-2027",
         true,
         {"Date of issuance (X. DATE OF ISSUANCE) is in the future: 12-14-2026 (14 CFR 61.17)."}},
        {"stored form printed again unchanged",
         "04-12-1961",
         "05-14-1998",
         "06-30-1999",
         false,
         {}},
        {"designation ends on the day of issuance",
         "04-12-1961",
         day(kToday),
         day(kToday),
         true,
         {}},
        {"designation ended the day before",
         "04-12-1961",
         day(kToday),
         day(kToday.addDays(-1)),
         true,
         {"The examiner's designation ended on 12-12-2026 (DATE DESIGNATION EXPIRES), before the "
          "date of issuance (X. DATE OF ISSUANCE)."}},
        {"no designation date", "04-12-1961", day(kToday), "", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedForm f = completeCertificate();
        f.newOrEdited = c.newOrEdited;
        f.boxes[5] = c.birth;
        f.boxes[16] = c.issued;
        f.boxes[19] = c.expires;
        // The whole finding list must match, so each case also proves no other rule fired.
        EXPECT_EQ(certificateFindings(f), c.findings);
    }
}

TEST(FormChecks, CommercialPilotWithoutInstrumentRatingCarriesThePassengerLimitation)
{
    const QString airplane =
        QStringLiteral("Commercial pilot, AIRPLANE rating without INSTRUMENT AIRPLANE (IX. "
                       "PRIVILEGES, XII. RATINGS): "
                       "the limitations (XIII. LIMITATIONS) should bar carrying passengers for "
                       "hire on cross-country flights of "
                       "more than 50 nautical miles or at night (14 CFR 61.133).");
    // Only an airplane or powered-lift rating without the instrument rating of the same category
    // draws the finding. An instrument rating of another category does not count. The finding is
    // not raised when the limits carry the passenger restriction, or when the privileges are
    // helicopter-only or not commercial.
    const struct {
        const char* name;
        QString privileges;
        QString ratings;
        QString limits;
        QStringList findings;
    } cases[] = {
        {"airplane without instrument",
         "COMMERCIAL PILOT",
         "AIRPLANE SINGLE-ENGINE LAND",
         "",
         {airplane}},
        {"with its instrument rating",
         "COMMERCIAL PILOT",
         "AIRPLANE SINGLE-ENGINE LAND\r\nINSTRUMENT AIRPLANE",
         "",
         {}},
        {"instrument rating of another category",
         "COMMERCIAL PILOT",
         "AIRPLANE SINGLE-ENGINE LAND\r\nINSTRUMENT HELICOPTER",
         "",
         {airplane}},
        {"limitation carried",
         "COMMERCIAL PILOT",
         "AIRPLANE MULTIENGINE LAND",
         "CARRYING PASSENGERS FOR HIRE IN AIRPLANES ON CROSS-COUNTRY FLIGHTS IN EXCESS OF 50 NM "
         "OR AT NIGHT IS PROHIBITED",
         {}},
        {"helicopter only", "COMMERCIAL PILOT", "ROTORCRAFT HELICOPTER", "", {}},
        {"powered-lift without instrument",
         "COMMERCIAL PILOT",
         "POWERED-LIFT",
         "",
         {"Commercial pilot, POWERED-LIFT rating without INSTRUMENT POWERED-LIFT (IX. PRIVILEGES, "
          "XII. "
          "RATINGS): the limitations (XIII. LIMITATIONS) should bar carrying passengers for hire "
          "on cross-country "
          "flights of more than 50 nautical miles or at night (14 CFR 61.133)."}},
        {"private pilot", "PRIVATE PILOT", "AIRPLANE SINGLE-ENGINE LAND", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The form stays new with issuance today, so no date finding mixes in.
        CheckedForm f = completeCertificate();
        f.boxes[12] = c.privileges;
        f.boxes[13] = c.ratings;
        f.boxes[14] = c.limits;
        EXPECT_EQ(certificateFindings(f), c.findings);
    }
}

TEST(FormChecks, EmptyBoxesAreNamedInOneFinding)
{
    CheckedForm f = completeCertificate();
    // A box holding only blanks counts as empty.
    f.boxes[2] = " ";
    f.boxes[10] = "";
    f.boxes[17] = "";
    const std::vector<Finding> findings = checkForm(form8060_4().checks, f);
    // All empty required boxes are gathered into one finding. It names them by caption in
    // ascending box order, and finding.boxes lists their numbers.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].text,
              QStringLiteral("Empty (a complete certificate needs them): V. ADDRESS, SEX, X. "
                             "SIGNATURE OF EXAMINER OR INSPECTOR."));
    EXPECT_EQ(findings[0].boxes, (std::vector<int>{2, 10, 17}));

    // Only today and newOrEdited are set. The result is still one finding: missing dates raise no
    // date or age finding, V. ADDRESS appears once, and DATE DESIGNATION EXPIRES and XIII.
    // LIMITATIONS are not required.
    CheckedForm blank;
    blank.today = kToday;
    blank.newOrEdited = true;
    EXPECT_EQ(textsOf(checkForm(form8060_4().checks, blank)),
              QStringList{"Empty (a complete certificate needs them): IV. NAME, V. ADDRESS, DATE "
                          "OF BIRTH, HEIGHT, WEIGHT, HAIR, EYES, SEX, VI. NATIONALITY, IX. "
                          "PRIVILEGES, XII. RATINGS, X. DATE OF ISSUANCE, X. SIGNATURE OF EXAMINER "
                          "OR INSPECTOR, EXAMINER'S DESIGNATION NO. OR INSPECTOR'S REG. NO."});
}

TEST(FormChecks, NoticeOfDisapproval)
{
    // Unlike the certificate, the areas to examine again have their own empty-box finding and
    // wording, and the examination date finding cites no regulation.
    const struct {
        const char* name;
        int box;
        QString text;
        bool newOrEdited;
        QStringList findings;
    } cases[] = {
        {"no areas to examine again",
         13,
         "",
         true,
         {"Empty (the areas to be examined again upon reapplication): UPON REAPPLICATION YOU "
          "WILL BE REEXAMINED ON THE FOLLOWING."}},
        {"examined yesterday, new",
         14,
         day(kToday.addDays(-1)),
         true,
         {"Date of examination (DATE OF EXAMINATION) is not today: 12-12-2026."}},
        {"examined tomorrow",
         14,
         day(kToday.addDays(1)),
         true,
         {"Date of examination (DATE OF EXAMINATION) is in the future: 12-14-2026."}},
        {"stored notice printed again", 14, "02-09-2001", false, {}},
        {"no aircraft",
         8,
         " ",
         true,
         {"Empty (a complete notice needs them): AIRCRAFT USED (Make and Model)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckedForm f = completeNotice();
        f.newOrEdited = c.newOrEdited;
        // box picks the single box this case overwrites on a fresh complete notice.
        f.boxes[c.box] = c.text;
        EXPECT_EQ(textsOf(checkForm(form8060_5().checks, f)), c.findings);
    }
}

// An examiner told "box 12" would look for a box numbered so on the paper; a
// finding names what the paper prints over the box instead.
TEST(FormChecks, EachRuleNamesTheCaptionsPrintedOverItsBoxes)
{
    const QString yesterday = day(kToday.addDays(-1));
    // Each case breaks one rule with as few changes as possible. For example, a birth date 16
    // years before today, with the baseline private pilot privileges, breaks only the minimum age.
    // COMMERCIAL PILOT with the baseline airplane rating breaks only the passenger limitation.
    const struct {
        const char* rule;
        const FormDefinition& form;
        std::vector<std::pair<int, QString>> changes;
        QString finding;
    } cases[] = {
        {"minimum age",
         form8060_4(),
         {{5, day(kToday.addYears(-16))}},
         "Age 16 on the date of issuance (DATE OF BIRTH, X. DATE OF ISSUANCE): the private pilot "
         "certificate (IX. PRIVILEGES) needs 17 (14 CFR 61.103)."},
        {"date of birth",
         form8060_4(),
         {{5, day(kToday.addDays(1))}},
         "Date of birth (DATE OF BIRTH) after the date of issuance (X. DATE OF ISSUANCE)."},
        {"date of issuance",
         form8060_4(),
         {{16, yesterday}},
         "Date of issuance (X. DATE OF ISSUANCE) is not today: 12-12-2026 (14 CFR 61.17)."},
        {"designation",
         form8060_4(),
         {{19, yesterday}},
         "The examiner's designation ended on 12-12-2026 (DATE DESIGNATION EXPIRES), before the "
         "date of issuance (X. DATE OF ISSUANCE)."},
        {"passengers for hire",
         form8060_4(),
         {{12, "COMMERCIAL PILOT"}},
         "Commercial pilot, AIRPLANE rating without INSTRUMENT AIRPLANE (IX. PRIVILEGES, XII. "
         "RATINGS): the limitations (XIII. LIMITATIONS) should bar carrying passengers for hire on "
         "cross-country flights of more than 50 nautical miles or at night (14 CFR 61.133)."},
        {"empty boxes of a certificate",
         form8060_4(),
         {{2, ""}, {3, ""}, {11, ""}, {18, ""}},
         "Empty (a complete certificate needs them): V. ADDRESS, VI. NATIONALITY, EXAMINER'S "
         "DESIGNATION NO. OR INSPECTOR'S REG. NO."},
        {"areas to examine again",
         form8060_5(),
         {{13, ""}},
         "Empty (the areas to be examined again upon reapplication): UPON REAPPLICATION YOU WILL "
         "BE REEXAMINED ON THE FOLLOWING."},
        {"date of examination",
         form8060_5(),
         {{14, yesterday}},
         "Date of examination (DATE OF EXAMINATION) is not today: 12-12-2026."},
        {"empty boxes of a notice",
         form8060_5(),
         {{3, ""}, {8, ""}, {16, ""}},
         "Empty (a complete notice needs them): NAME AND ADDRESS OF APPLICANT, AIRCRAFT USED "
         "(Make and Model), DESIGNATION OR OFFICE NO."},
    };
    // Matches "box" or "boxes" as a whole word followed by a digit, so a text that spoke of "box
    // 12" would fail.
    const QRegularExpression boxNumber(QStringLiteral("\\bbox(es)? \\d"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // The starting form is chosen by comparing addresses, which relies on form8060_4() handing
        // back the same object on every call.
        CheckedForm f = &c.form == &form8060_4() ? completeCertificate() : completeNotice();
        for (const auto& [box, text] : c.changes)
            f.boxes[static_cast<size_t>(box)] = text;
        const std::vector<Finding> findings = checkForm(c.form.checks, f);
        // Exactly one finding per case, so each rule is seen on its own; on failure, every text
        // found is printed.
        ASSERT_EQ(findings.size(), 1u) << textsOf(findings).join('\n').toStdString();
        const Finding& finding = findings[0];
        EXPECT_EQ(finding.text, c.finding);
        EXPECT_FALSE(finding.text.contains(boxNumber));
        // Every box the finding points to must have its caption quoted in the text.
        for (int box : finding.boxes)
            EXPECT_TRUE(finding.text.contains(c.form.box(box)->area.caption)) << "box " << box;
    }
}

// Every box a rule reads is named as the paper names it; a box whose area has
// no caption of its own by its accessible name.
TEST(FormChecks, EveryBoxARuleReadsHasItsPaperName)
{
    // For every rule of both forms, each box the rule reads must exist and have a caption. It must
    // also appear in checks.boxNames under that same caption.
    for (const FormDefinition* form : {&form8060_4(), &form8060_5()}) {
        SCOPED_TRACE(form->programName.toStdString());
        for (const CheckRule& rule : form->checks.rules)
            for (int box : rule.boxes) {
                ASSERT_NE(form->box(box), nullptr) << box;
                EXPECT_FALSE(form->box(box)->area.caption.isEmpty()) << box;
                EXPECT_EQ(form->checks.boxNames.at(box), form->box(box)->area.caption) << box;
            }
        // boxNames also holds box 4 in both forms, under the name SSN.
        EXPECT_EQ(form->checks.boxNames.at(4), QStringLiteral("SSN"));
    }
}

} // namespace
} // namespace formdesk
