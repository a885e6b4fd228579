#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <array>

namespace formdesk {

// The width of a text in a font as the sum of its characters' advances, the
// way the old runtime's text measure adds them: no kerning between pairs.
// Each character is measured once, so measuring many texts costs little more
// than reading them.
class TextWidth {
public:
    explicit TextWidth(const QFont& font);

    // In pixels of the screen.
    double pixels(QStringView text) const;

private:
    double advance(char16_t code) const;

    QFontMetricsF metrics_;
    mutable std::array<double, 256> latin1_; // negative while not measured
    mutable QHash<char16_t, double> others_;
};

} // namespace formdesk
