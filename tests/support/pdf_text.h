/*
 * Runs pdftotext -bbox and parses its HTML with regular expressions. Each page element gives a
 * page size and each word element its text and top left corner. A word belongs to the last page
 * element that starts before it.
 */
#pragma once

// The words of a PDF file and where they stand, as pdftotext -bbox reads
// them: places in points (72 to the inch) from each page's top left corner.

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <vector>

namespace formdesk::test {

struct PdfWord {
    QString text;
    double xMin = 0;
    double yMin = 0;
    int page = 0; // from 0
};

struct PdfText {
    std::vector<QSizeF> pageSizes;
    std::vector<PdfWord> words;
    int pages() const { return static_cast<int>(pageSizes.size()); }
    // Keeps the order the tool wrote the words in; a page with no words gives an empty list.
    QStringList wordsOf(int page) const
    {
        QStringList texts;
        for (const PdfWord& w : words)
            if (w.page == page)
                texts << w.text;
        return texts;
    }
};

// Empty when pdftotext is not on the search path.
inline QString pdftotextTool()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

inline PdfText readPdf(const QString& file)
{
    QProcess process;
    process.start(pdftotextTool(), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    // Waits up to 30 seconds. A missing or failing tool gives no output, so the result is an empty
    // PdfText rather than an error.
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());

    PdfText pdf;
    static const QRegularExpression page(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    std::vector<qsizetype> pageStarts;
    for (const QRegularExpressionMatch& m : page.globalMatch(html)) {
        pdf.pageSizes.push_back(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
        pageStarts.push_back(m.capturedStart());
    }
    for (const QRegularExpressionMatch& m : word.globalMatch(html)) {
        int onPage = 0;
        // Moves forward while the next page starts before the word. With pages starting at offsets
        // 10 and 500, a word at 620 lands on page 1.
        while (onPage + 1 < static_cast<int>(pageStarts.size()) &&
               pageStarts[static_cast<size_t>(onPage + 1)] < m.capturedStart())
            ++onPage;
        // Turns &amp;, &apos; and &quot; back into their characters.
        pdf.words.push_back({m.captured(3)
                                 .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                                 .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                                 .replace(QStringLiteral("&quot;"), QStringLiteral("\"")),
                             m.captured(1).toDouble(), m.captured(2).toDouble(), onPage});
    }
    return pdf;
}

} // namespace formdesk::test
