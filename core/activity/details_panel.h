#pragma once

#include "core/definition/form_definition.h"

#include <QDate>
#include <QFrame>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace formdesk {

// The texts the default filling of the panel takes from the form.
struct DetailsDefaultsInput {
    std::optional<QString> aircraftType; // the aircraft box, for forms that name it
    QString examination;                 // the box of the certificate or rating examined for
    QString examDate;                    // the box of the date of examination
    QDate today;
};

// The application-details panel `Panel3D3`: the facts of the test that go into
// the activity log with the form. Its boxes form the array `Text3` (0 and 2 to
// 8; there is no box 1): aircraft type, N number, examination (multi-line),
// date of exam, the oral, simulator and flight hours, and the date forwarded.
// Hidden until opened; either button hides it and tells the record workflow,
// which does the storing.
class DetailsPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kAircraftType = 0;
    static constexpr int kNNumber = 2;
    static constexpr int kExamination = 3;
    static constexpr int kExamDate = 4;
    static constexpr int kOral = 5;
    static constexpr int kSim = 6;
    static constexpr int kFlight = 7;
    static constexpr int kForwarded = 8;

    // `parent` is the sheet's picture when the panel lies on the sheet and
    // scrolls with it, else the main window; `placeTwips` is the panel's top
    // left corner within it.
    DetailsPanel(QWidget* parent, const DetailsPanelDef& def, QPoint placeTwips);

    // The text of box Text3(box); empty for an index without a box. Line
    // breaks of the examination box are "\n".
    QString text(int box) const;
    void setText(int box, const QString& text);

    // The lines the Examination box would show for `text`, wrapped at its
    // width in its font; the box keeps its own text.
    QStringList examinationLines(const QString& text) const;

    // The default filling: the examination's first 60 characters, the date
    // of examination as "MM-DD-YYYY" (a text that is no date as it stands),
    // today as the date forwarded and, when given, the aircraft type. The
    // other boxes keep their texts.
    void fillDefaults(const DetailsDefaultsInput& in);

    // Fills the boxes in the order given; boxes not in the list keep their
    // texts.
    void fillFrom(const std::vector<std::pair<int, QString>>& texts);

    // Shows the panel above its parent's other controls with the focus in the
    // aircraft type box.
    void open();

signals:
    // The panel has hidden itself.
    void saveClicked();
    void cancelClicked();

private:
    QWidget* box(int index) const;

    std::array<QWidget*, 9> boxes_{};
};

} // namespace formdesk
