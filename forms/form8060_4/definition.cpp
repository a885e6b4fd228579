// Form 8060-4, Temporary Airman Certificate: the definition Varnick runs on.
#include "forms/definition/builders.h"
#include "forms/forms.h"

namespace formdesk {

using namespace defs;

namespace {

// Each row gives, in order: index, stored column, stored length, what an empty box stores, save
// need, where Enter goes, view corner, adjustment label, paper area, built-in place, border,
// maximum length and width rule. Each row's index must equal its place in the list, since the
// lines after the loop reach boxes by vector position (boxes[4], boxes[13], boxes[17]).
std::vector<EntryBoxDef> boxes8060_4()
{
    // Short names for the two usual save needs; only box 0, the certificate number, uses
    // NotEmptyNorOneBlank.
    const SaveNeed need = SaveNeed::NotEmpty;
    const SaveNeed none = SaveNeed::None;
    // clang-format off
    const std::vector<BoxRow> rows = {
        {0, "Txt(1)", 15, EmptyStores::Nothing, SaveNeed::NotEmptyNorOneBlank, stay(), RT, "",
         area(763, 1022, 24, 100, "III. CERTIFICATE NO."), twipsRect(0, 0, 2055, 420), Border::Yes, 15, sheetMinusLeft(800)},
        {1, "AppName", 45, EmptyStores::Nothing, need, toBox(2), LT, "Applic. Name",
         area(340, 1022, 112, 145, "IV. NAME"), twipsRect(5235, 1710, 3945, 420), Border::Yes, 45, sheetMinusLeftMargin()},
        {2, "AppAddress", 45, EmptyStores::Nothing, need, toBox(3), LT, "Applic. Street",
         area(340, 1022, 146, 180, "V. ADDRESS"), twipsRect(5205, 2220, 3945, 420), Border::Yes, 45, sheetMinusLeftMargin()},
        {3, "AppCSZ", 50, EmptyStores::Nothing, need, toBox(4), LT, "Applic. CSZ",
         area(340, 1022, 181, 226, "V. ADDRESS"), twipsRect(5205, 2745, 3945, 420), Border::Yes, 45, sheetMinusLeftMargin()},
        {4, "AppSSN", 15, EmptyStores::OneBlank, none, toBox(5), LT, "SSN",
         area(97, 330, 180, 226, ""), twipsRect(1605, 2910, 2055, 420), Border::Yes, 15, leftOfMinusLeft(1, 800)},
        {5, "AppDOB", 15, EmptyStores::Nothing, need, dateThenBox(6), LT, "DOB",
         area(97, 259, 230, 293, "DATE OF BIRTH"), twipsRect(1635, 3825, 2055, 375), Border::No, 15, widthOfMinus(4, 600)},
        {6, "AppHeight", 5, EmptyStores::Nothing, need, toBox(7), LT, "Hgt",
         area(260, 374, 230, 293, "HEIGHT"), twipsRect(4005, 3825, 1065, 375), Border::No, 5, widthOfDividedBy(5, 4)},
        {7, "AppWeight", 5, EmptyStores::Nothing, need, toBox(8), LT, "Wgt",
         area(375, 472, 230, 293, "WEIGHT"), twipsRect(5850, 3810, 1065, 375), Border::No, 5, widthOfDividedBy(5, 2)},
        {8, "AppHair", 5, EmptyStores::Nothing, need, toBox(9), LT, "Hair",
         area(473, 587, 230, 293, "HAIR"), twipsRect(7425, 3780, 1065, 375), Border::No, 5, fixed(1000)},
        {9, "AppEyes", 5, EmptyStores::Nothing, need, toBox(10), RT, "Eyes",
         area(588, 699, 230, 293, "EYES"), twipsRect(8985, 3780, 1065, 375), Border::No, 5, fixed(1000)},
        {10, "AppSex", 1, EmptyStores::Nothing, need, toBox(11), RT, "S",
         area(700, 761, 230, 293, "SEX"), twipsRect(10740, 3810, 405, 375), Border::No, 1, fixed(300)},
        {11, "AppNation", 45, EmptyStores::Nothing, need, toBox(12), RT, "Nation",
         area(762, 1022, 230, 293, "VI. NATIONALITY"), twipsRect(11565, 3795, 1065, 420), Border::No, 45, sheetMinusLeft(800)},
        {12, "AuthPriv", 50, EmptyStores::Nothing, need, toBox(13), LT, "IX",
         area(97, 1022, 330, 394, "IX. PRIVILEGES"), twipsRect(2280, 5160, 7005, 420), Border::Yes, 50, sheetMinusLeftMargin()},
        {13, "AppRatings", 255, EmptyStores::Nothing, need, newLine(), LT, "XII",
         area(97, 1022, 415, 545, "XII. RATINGS"), twipsRect(2160, 6390, 7005, 1725), Border::Yes, 255, sheetMinusLeftMargin()},
        {14, "AppLimits", 100, EmptyStores::OneBlank, none, toCheckBox(0), LB, "XIII",
         area(97, 1022, 546, 590, "XIII. LIMITATIONS"), twipsRect(2145, 8220, 7005, 420), Border::Yes, 100, sheetMinusLeftMargin()},
        {15, "Superseded", 15, EmptyStores::OneBlank, none, dateThenBox(16), RB, "Suspended",
         area(586, 1022, 592, 654, "DATE OF SUPERSEDED AIRMAN CERTIFICATE"), twipsRect(10740, 9300, 3945, 420), Border::Yes, 15, sheetMinusLeft(800)},
        {16, "Issued", 15, EmptyStores::OneBlank, none, dateThenBox(17), LB, "Issuance",
         area(97, 357, 689, 784, "X. DATE OF ISSUANCE"), twipsRect(1620, 10500, 2055, 420), Border::Yes, 15, widthOfMinus(4, 600)},
        {17, "Examiner", 80, EmptyStores::OneBlank, none, toBox(18), LB, "Examiner",
         area(358, 726, 689, 784, "X. SIGNATURE OF EXAMINER OR INSPECTOR"), twipsRect(8010, 7350, 3000, 360), Border::Yes, 80, leftOfMinusLeft(10, 400)},
        {18, "Designation", 20, EmptyStores::OneBlank, none, toBox(19), RB, "Examiner No.",
         area(727, 1022, 656, 722, "EXAMINER'S DESIGNATION NO. OR INSPECTOR'S REG. NO."), twipsRect(0, 120, 2055, 420), Border::Yes, 20, sheetMinusLeft(800)},
        {19, "Expires", 15, EmptyStores::OneBlank, none, dateThenPicker(), RB, "Expire Date",
         area(727, 1022, 724, 784, "DATE DESIGNATION EXPIRES"), twipsRect(0, 525, 2055, 420), Border::Yes, 15, sheetMinusLeft(800)},
    };
    // clang-format on
    std::vector<EntryBoxDef> boxes;
    // Every box starts light cyan; the certificate number box alone is made white after the loop.
    for (const BoxRow& row : rows) {
        EntryBoxDef b = makeBox(row);
        b.background = kLightCyan;
        boxes.push_back(b);
    }
    // The reference is taken only after the last push_back, so no later growth of the vector can
    // move the element under it.
    EntryBoxDef& certificateNo = boxes[0];
    certificateNo.accessibleName = QStringLiteral("Certificate No.");
    certificateNo.background = Qt::white;
    certificateNo.startsHidden = true;
    boxes[4].area.caption.clear(); // no box of its own on this form
    // Only the date of birth is formatted as a date, while all four date boxes (birth 5,
    // superseded 15, issuance 16, designation expiry 19) are marked as date boxes.
    boxes[5].formatAsDate = true;
    for (int date : {5, 15, 16, 19})
        boxes[date].dateBox = true;
    boxes[13].multiLine = true;
    // A double click on the issuance date fills in today; one on the examiner box fills it from
    // the last record, matching lastRecordFillBoxes below.
    boxes[16].doubleClick = DoubleClickFill::Today;
    boxes[17].doubleClick = DoubleClickFill::ExaminerFromLastRecord;
    boxes[17].fontPoints = 0;
    return boxes;
}

// Enter leads from limitations (box 14, toCheckBox(0)) to Check1, from Check1 to Check2, and from
// Check2 to the superseded date, box 15. The stored numbers 20 and 21 are the position entries
// listed for the two check boxes in firstPositions.
std::vector<CheckBoxDef> checkBoxes8060_4()
{
    return {
        {"Check1", "An original issuance", "Original", 20,
         area(168, 182, 594, 606, "THIS IS [ ] AN ORIGINAL ISSUANCE"), twipsRect(75, 270, 240, 240),
         toCheckBox(1)},
        {"Check2", "A reissuance of this grade of certificate", "Reissue", 21,
         area(372, 386, 594, 606, "[ ] A REISSUANCE OF THIS GRADE OF CERTIFICATE"),
         twipsRect(480, 270, 240, 240), toBox(15)},
    };
}

// Filled from a Form 8710-1 application: the applicant, the certificate and
// its ratings, today as the date of issuance and, when the office wants it,
// the examiner and the test details.
ApplicationImportDef import8060_4()
{
    // A default column, used where an entry has no second application column.
    const ApplicationColumn none;
    ApplicationImportDef d;
    d.name = appText("Txt(1)");
    d.nameBox = 1;
    // clang-format off
    d.entries = {
        {appText("Txt(5)"), 2}, {appText("Txt(6)"), 3},
        {appText("Txt(3)"), 5}, {appText("Txt(7)"), 6}, {appText("Txt(8)"), 7},
        {appText("Txt(9)"), 8}, {appText("Txt(10)"), 9},
        {appText("Txt(12)"), 0},
        {appText2("Txt(130)"), 17, appText2("Txt(131)"), false, true},
        {appText2("Txt(132)"), 18, none, false, true},
        {appText2("Txt(133)"), 19, none, false, true},
    };
    d.details = {
        {appText2("Txt(127)"), 0, none, false, true},
        {appText2("Txt(128)"), 2, none, true, true},
        {appText2("Txt(126)"), 3, none, false, true},
        {appText2("Txt(129)"), 4, none, false, true},
        {appText2("Txt(123)"), 5, none, false, true},
        {appText2("Txt(124)"), 6, none, false, true},
        {appText2("Txt(125)"), 7, none, false, true},
    };
    // The social security number from Txt(2) goes to box 4, whose paper caption is empty.
    d.ssn = appText("Txt(2)");
    d.certificateNumber = appText("Txt(12)");
    d.ssnBox = 4;
    d.kindBox = 12;
    // Each number is paired with the certificate text written into box 12, block IX.
    d.kinds = {
        {1, "Student Pilot"}, {2, "Recreational Pilot"}, {3, "Private Pilot"},
        {4, "Commercial Pilot"}, {5, "Airline Transport Pilot"},
        {13, "Flight Instructor"}, {18, "Ground Instructor"},
    };
    d.reissueTick = 7;
    d.supersededDate = appText("Txt(13)");
    d.supersededDateBox = 15;
    d.marksIssuanceCheckBoxes = true;
    d.ratingsBox = 13;
    // Ratings go into box 13, the one multi-line box.
    d.ratingBreak = RatingBreak::After;
    d.ratings = {
        {6, "Instrument", true, none},
        {8, "Airplane Single-engine land", false, none},
        {9, "Airplane Multiengine land", false, none},
        {10, "Rotorcraft Helicopter", false, none},
        {11, "Glider", false, none},
        {12, "Lighter-than-air", false, none},
        {19, "", false, appText("Txt(43)")},
    };
    // clang-format on
    d.aircraftWords = {{8, " Airplane"}, {10, " Helicopter"}};
    // Numbers 27 and 28 give "M" and "F" for box 10, whose stored length is one character.
    d.sexBox = 10;
    d.sexes = {{27, "M"}, {28, "F"}};
    d.showsCertificateBox = true;
    d.todayBox = 16;
    d.nationality = appText2("BxTxt(3)");
    d.nationalityBox = 11;
    d.defaultNationality = QStringLiteral("USA");
    return d;
}

// What would make the FAA return a temporary certificate (14 CFR part 61).
FormChecks checks8060_4()
{
    using Kind = CheckRule::Kind;
    // Only the airline transport pilot row carries these words and a third age figure; every other
    // age row leaves both empty.
    const QStringList restricted = {QStringLiteral("61.160"), QStringLiteral("R-ATP"),
                                    QStringLiteral("RESTRICTED PRIVILEGES")};
    FormChecks c;
    // clang-format off
    c.ages = {
        {"student pilot", {"STUDENT PILOT"}, 16, 14, 0, {}, "61.83"},
        {"sport pilot", {"SPORT PILOT"}, 17, 16, 0, {}, "61.305"},
        {"recreational pilot", {"RECREATIONAL PILOT"}, 17, 0, 0, {}, "61.96"},
        {"private pilot", {"PRIVATE PILOT"}, 17, 16, 0, {}, "61.103"},
        {"commercial pilot", {"COMMERCIAL PILOT"}, 18, 0, 0, {}, "61.123"},
        {"airline transport pilot", {"AIRLINE TRANSPORT PILOT"}, 23, 0, 21, restricted, "61.153"},
        {"flight instructor", {"FLIGHT INSTRUCTOR"}, 18, 0, 0, {}, "61.183"},
        {"ground instructor", {"GROUND INSTRUCTOR"}, 18, 0, 0, {}, "61.213"},
    };
    // The rules name boxes by index: 5 birth date, 16 issuance, 12 privileges, 13 ratings, 14
    // limitations, 19 designation expiry. BoxesFilled leaves out 0, 4, 14, 15 and 19, the boxes
    // whose row lets an empty box be saved.
    c.rules = {
        {Kind::MinimumAge, {5, 16, 12, 13, 14}, "", ""},
        {Kind::BirthDateBeforeIssuance, {5, 16}, "", ""},
        {Kind::DateIsToday, {16}, "Date of issuance", "61.17"},
        {Kind::DesignationCurrent, {19, 16}, "", ""},
        {Kind::CommercialPassengerLimitation, {12, 13, 14}, "", "61.133"},
        {Kind::BoxesFilled, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18},
         "a complete certificate needs them", ""},
    };
    // clang-format on
    return c;
}

FormDefinition build8060_4()
{
    FormDefinition d;
    d.programName = QStringLiteral("Varnick");
    d.caption = QStringLiteral("Form 8060-4");
    // The forms and office data share one file, Varnick.MDB, a delivered file built from
    // Varnick.sql.
    d.formsDatabase = QStringLiteral("Varnick.MDB");
    d.officeDatabase = QStringLiteral("Varnick.MDB");
    d.positionTable = QStringLiteral("Form1");
    // Matches the firstPositions list below, entries 0 to 22.
    d.positionEntries = 23;
    // clang-format off
    d.firstPositions = {
        {11565, 960}, // 0  certificate picker / certificate number, block III
        {5235, 1710}, // 1  applicant's name, block IV
        {5205, 2220}, // 2  street address, block V
        {5205, 2745}, // 3  city, state and ZIP code, block V
        {1605, 2910}, // 4  social security number
        {1635, 3825}, // 5  date of birth
        {4005, 3825}, // 6  height
        {5850, 3810}, // 7  weight
        {7425, 3780}, // 8  hair
        {8985, 3780}, // 9  eyes
        {10740, 3810}, // 10 sex
        {11565, 3795}, // 11 nationality
        {2280, 5160}, // 12 block IX
        {2160, 6390}, // 13 block XII, ratings
        {2145, 8370}, // 14 block XIII, limitations
        {10740, 9300}, // 15 date of superseded certificate
        {1620, 10500}, // 16 block X, date of issuance
        {5490, 10935}, // 17 block X, examiner's name
        {11025, 10290}, // 18 examiner's designation number
        {11025, 11280}, // 19 date designation expires
        {2505, 8880}, // 20 check box: original issuance
        {5565, 8880}, // 21 check box: reissuance (top follows entry 20)
        {5000, 0},    // 22 right margin; CAPS flag
    };
    // clang-format on
    d.windowFontPoints = 7.8;
    // Box rows 0 to 19, so lastBox is the index of the final row.
    d.boxes = boxes8060_4();
    d.lastBox = 19;
    d.checkBoxes = checkBoxes8060_4();
    // The picker shares position entry 0 with the certificate number box, as the first position's
    // note says.
    d.pickerEntry = 0;
    d.pickerWidth = 0;
    d.pickerViewCorner = RT;
    d.pickerCornerAlways = false;
    // Check boxes keep a left view corner, with their vertical end marked Unchanged.
    d.checkBoxViewCorner = {HorizontalEnd::Left, VerticalEnd::Unchanged};
    d.front = {QStringLiteral(":/forms/form8060_4/front.svg"), QStringLiteral("Form8060-4-front"),
               QSize(1092, 847)};
    d.back = FacePicture{QStringLiteral(":/forms/form8060_4/back.svg"),
                         QStringLiteral("Form8060-4-back"), QSize(1101, 851)};
    d.splash = {QStringLiteral(":/forms/form8060_4/splash.svg"), QString(), QSize(549, 379)};
    d.menu = {QStringLiteral("Set-up"), true, QStringLiteral("Print Form 8060-4"), true, true};
    d.find = {1, 0, 16, QStringLiteral("Date of Issuance")};
    d.print = print8060_4();
    d.layoutPass = LayoutPass::WhenHeightChanges;
    d.shownCapitals = ShownCapitals::PerCapsFlag;
    d.todayBox = 16;
    d.deleteQuestion = QStringLiteral("Delete this Temporary Airman's Certificate?");
    d.saveRefusal = {QStringLiteral("Press OK to return to form"),
                     QStringLiteral("Missing Info-Form Not Saved"), Buttons::Ok, Icon::None};
    d.certificateNumberRefusal =
        MessageDef{QStringLiteral("Press OK to contine"), QStringLiteral("No certificate number"),
                   Buttons::Ok, Icon::Critical};
    // Built from the examiner (17), issuance date (16), applicant name (1) and designation number
    // (18) boxes.
    d.activityKey = {17, 16, 1, 18};
    d.activityResult = QStringLiteral("Y");
    // Examiner, designation number and expiry: the examiner box also fills from the last record on
    // a double click.
    d.lastRecordFillBoxes = {17, 18, 19};
    d.detailsDefaults = {-1, 12, 16, true};
    d.logRow = {.emptyText = QStringLiteral(" "),
                .emptyAircraftNumber = QStringLiteral(" "),
                .keepsUnreadableDates = true,
                .hoursNeedWholeNumber = true,
                .writesOnlyDatedRows = true,
                .keepsImportedDetails = true};
    d.detailsPanel = {true, 13.8, false};
    d.applicationImport = import8060_4();
    d.checks = checks8060_4();
    // Must come after boxes are set, as paperNamesOf reads d.boxes, and after checks8060_4 is
    // assigned, which would otherwise replace these names.
    d.checks.boxNames = paperNamesOf(d);
    d.splashTitle = QStringLiteral("Form 8060-4 Temporary Airman Certificate");
    d.setupDialog = SetupDialogKind::EditsOfficeSettings;
    // With this variant the main window and the set-up dialog load only when the splash time is
    // over.
    d.start = StartVariant::ThroughSetupDialog;
    d.nameBox = 1;
    d.lastWrittenBox = 15;
    d.snapsVerticalScroll = true;
    // Positions are saved without asking, and the window starts at the top left.
    d.savesPositionsUnasked = true;
    d.startsAtTopLeft = true;
    d.unloadWaitsForSetupDialog = true;
    d.hasCertificateBox = true;
    d.hasCapsFlag = true;
    d.hasSetupOffsets = true;
    d.sharesOfficeConfiguration = false;
    return d;
}

} // namespace

// The definition is built once, on the first call; initFormPictures runs on every call, before
// that first build.
const FormDefinition& form8060_4()
{
    initFormPictures();
    static const FormDefinition definition = build8060_4();
    return definition;
}

} // namespace formdesk
