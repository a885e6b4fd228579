/*
 * Builds the details panel: a raised frame holding eight labelled boxes for one logged form's
 * texts, with Oral, Sim and Flight inside a "Duration of Test" group, plus Save and Cancel
 * buttons. Each box is stored in boxes_ under its place's index, which is how text, setText,
 * fillDefaults and fillFrom reach it by number. The Examination box is a wrapping plain-text edit
 * and the others are line edits; examinationLines lets the report wrap examination kinds the way
 * that box does. The panel starts hidden: open shows it, and Save or Cancel hide it before
 * emitting their signal.
 */
#include "core/activity/details_panel.h"

#include "core/platform/dates.h"
#include "core/platform/fonts.h"
#include "core/platform/placed_widgets.h"
#include "core/platform/texts.h"
#include "core/sheet/shown_lines.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace formdesk {

namespace {

// Where a box of Text3 lies, in twips within the panel or, for the hours,
// within the "Duration of Test" frame. The box sits 30 twips right and down
// inside its sunken frame.
struct BoxPlace {
    int index;
    const char* label;
    QPoint labelAt;
    TwipsRect frame;
    QSize box;
    bool inDuration;
};

// Each box is 90 twips narrower and 60 shorter than its frame (for example 2505×315 inside
// 2595×375). With this inset it sits 30 from the frame's left and top, leaving 60 on the right and
// 30 below.
constexpr int kBoxInset = 30;

// Each label stands 240 twips above its frame. No entry uses index 1, so that index has no box.
const BoxPlace kPlaces[] = {
    {0, "Aircraft Type", {240, 720}, {240, 960, 2595, 375}, {2505, 315}, false},
    {2, "N Number", {4140, 720}, {4080, 960, 1875, 375}, {1785, 315}, false},
    {3, "Examination", {240, 1560}, {240, 1800, 3675, 735}, {3585, 660}, false},
    {4, "Date of Exam", {4140, 1560}, {4080, 1800, 1875, 375}, {1785, 315}, false},
    {5, "Oral", {120, 360}, {120, 600, 795, 375}, {705, 315}, true},
    {6, "Sim", {1080, 360}, {1080, 600, 795, 375}, {705, 315}, true},
    {7, "Flight", {2040, 360}, {2040, 600, 795, 375}, {705, 315}, true},
    {8, "Date Forwarded", {4140, 3600}, {4080, 3840, 1875, 375}, {1785, 315}, false},
};

// Every button shares the same top (4680) and size; only the left edge differs.
QPushButton* button(QWidget* panel, const QString& objectName, const QString& caption, int left)
{
    return placedButton(panel, objectName, caption, {left, 4680, 1215, 495});
}

QWidget* makeBox(const BoxPlace& place, QWidget* well)
{
    if (place.index == DetailsPanel::kExamination) {
        auto* lines = new QPlainTextEdit(well);
        lines->setFrameStyle(QFrame::NoFrame);
        lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // With this set, Tab moves focus out of the box instead of typing a tab into the text.
        lines->setTabChangesFocus(true);
        // Lines wrap at the box's own width, as the summary report wraps them.
        lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return lines;
    }
    auto* line = new QLineEdit(well);
    line->setFrame(false);
    line->setMaxLength(32767);
    return line;
}

// Read only, not disabled: the box still takes the focus, so a screen reader
// reads its date, and it looks grey like a box that cannot be typed in.
void makeReadOnly(QLineEdit* line)
{
    line->setReadOnly(true);
    QPalette palette = line->palette();
    // Base is the box's fill, so giving it the window colour makes the box match the panel behind
    // it.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    line->setPalette(palette);
}

} // namespace

DetailsPanel::DetailsPanel(QWidget* parent, const DetailsPanelDef& def, QPoint placeTwips)
    : QFrame(parent)
{
    makeRaisedPanel(*this, QStringLiteral("Panel3D3"),
                    {placeTwips.x(), placeTwips.y(), 6225, 5490});
    const QString heading = QStringLiteral("Enter Application Details");
    setAccessibleName(heading);
    setAutoFillBackground(true);

    placedLabel(this, heading, 240, 120)->setObjectName(QStringLiteral("Label3Heading"));

    const QString durationTitle = QStringLiteral("Duration of Test");
    auto* duration = new QGroupBox(durationTitle, this);
    duration->setObjectName(QStringLiteral("Frame3Duration"));
    duration->setAccessibleName(durationTitle);
    placeWidget(*duration, {240, 3240, 3015, 1095});

    const QFont font = formFont(def.fontPoints);
    for (const BoxPlace& place : kPlaces) {
        // The hours boxes are created inside the group box, so their places count from its corner.
        QWidget* container = place.inDuration ? static_cast<QWidget*>(duration) : this;
        const QString caption = QString::fromLatin1(place.label);
        QLabel* title = placedLabel(container, caption, place.labelAt.x(), place.labelAt.y());
        QFrame* well =
            sunkenWell(container, QStringLiteral("Text3_%1Frame").arg(place.index), place.frame);

        QWidget* box = makeBox(place, well);
        box->setObjectName(QStringLiteral("Text3_%1").arg(place.index));
        box->setAccessibleName(caption);
        box->setFont(font);
        placeWidget(*box, {kBoxInset, kBoxInset, place.box.width(), place.box.height()});
        title->setBuddy(box);
        // Stored by the place's index rather than by loop order, so box(kExamDate) finds the Date
        // of Exam box.
        boxes_[static_cast<std::size_t>(place.index)] = box;
    }
    if (!def.examDateEditable)
        makeReadOnly(static_cast<QLineEdit*>(box(kExamDate)));

    auto* save = button(this, QStringLiteral("Command3D1_3"), QStringLiteral("Save"), 240);
    auto* cancel = button(this, QStringLiteral("Command3D1_2"), QStringLiteral("Cancel"), 4800);
    connect(save, &QPushButton::clicked, this, [this] {
        // The panel hides before emitting, so slots connected to saveClicked already find it
        // hidden.
        hide();
        emit saveClicked();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        hide();
        emit cancelClicked();
    });

    // The panel is built hidden; open shows it.
    hide();
}

QWidget* DetailsPanel::box(int index) const
{
    // An out-of-range index gives nullptr, which text turns into an empty text and setText
    // ignores.
    if (index < 0 || index >= static_cast<int>(boxes_.size()))
        return nullptr;
    return boxes_[static_cast<std::size_t>(index)];
}

QString DetailsPanel::text(int index) const
{
    QWidget* b = box(index);
    if (auto* line = qobject_cast<QLineEdit*>(b))
        return line->text();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(b))
        return lines->toPlainText();
    return {};
}

QStringList DetailsPanel::examinationLines(const QString& text) const
{
    // Uses the live Examination box, so a text is wrapped at that box's width and font.
    return shownLines(*static_cast<QPlainTextEdit*>(box(kExamination)), text);
}

void DetailsPanel::setText(int index, const QString& text)
{
    QWidget* b = box(index);
    if (auto* line = qobject_cast<QLineEdit*>(b))
        line->setText(text);
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(b))
        lines->setPlainText(text);
}

// A date text that is no date stays as it stands, as the old runtime's date
// formatting left a text it could not read.
void DetailsPanel::fillDefaults(const DetailsDefaultsInput& in)
{
    // When no aircraft type is given, the box keeps its current text.
    if (in.aircraftType)
        setText(kAircraftType, *in.aircraftType);
    setText(kExamination, firstChars(in.examination, 60));
    // When reformatDate cannot read the typed text it returns nothing, and the text is kept as
    // typed: "soon" stays "soon".
    setText(kExamDate, reformatDate(in.examDate, in.today).value_or(in.examDate));
    // Date Forwarded is always set to today, whatever the box held before.
    setText(kForwarded, formatDate(in.today));
}

void DetailsPanel::fillFrom(const std::vector<std::pair<int, QString>>& texts)
{
    // setText skips any index that has no box.
    for (const auto& [index, text] : texts)
        setText(index, text);
}

void DetailsPanel::open()
{
    show();
    raise();
    // Focus goes to Aircraft Type, so typing starts in that box.
    box(kAircraftType)->setFocus();
}

} // namespace formdesk
