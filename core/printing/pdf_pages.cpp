/*
 * Connects a QPdfWriter to a file that is already open, through DescriptorSink, which calls
 * ::write on the file's descriptor and keeps the first errno. The members are built in order
 * (descriptor, sink, writer, painter surface), and each uses the one before it. finish() ends the
 * painter, which makes the writer put out the PDF, then checks in turn the sink's error, that any
 * byte went out at all, and fsync, returning a message for the user at the first failure.
 */
#include "core/printing/pdf_pages.h"

#include "core/printing/letter_sheet.h"

#include <QFileDevice>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace formdesk {

// Writes straight to a file descriptor, past any buffer, and keeps the
// reason of the first write that failed.
class DescriptorSink final : public QIODevice {
public:
    explicit DescriptorSink(int descriptor) : descriptor_(descriptor)
    {
        // Unbuffered, so every write reaches writeData at once and none waits in a buffer.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    int failure() const { return failure_; }
    qint64 written() const { return written_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override
    {
        // After the first failure every write fails, so the errno that is kept is the first one.
        if (failure_)
            return -1;
        // write may take fewer bytes than asked, so the loop carries on until all are taken.
        // Example: for 1000 bytes, a write of 600 and then one of 400. EINTR is retried, and a
        // zero return is counted as EIO so the loop cannot spin.
        for (qint64 done = 0; done < size;) {
            const ssize_t n = ::write(descriptor_, data + done, static_cast<size_t>(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure_ = n < 0 ? errno : EIO;
                return -1;
            }
            done += n;
            written_ += n;
        }
        return size;
    }

private:
    int descriptor_;
    int failure_ = 0;
    qint64 written_ = 0;
};

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
}

} // namespace

PdfPages::PdfPages(QFileDevice& file, const QString& title, int dotsPerInch,
                   PainterSurface::DocumentEnd documentEnd)
    : descriptor_(file.handle()), sink_(std::make_unique<DescriptorSink>(descriptor_)),
      writer_(sink_.get()), painter_(writer_, documentEnd)
{
    writer_.setPageLayout(wholeLetterSheet());
    writer_.setResolution(dotsPerInch);
    writer_.setTitle(title);
    writer_.setCreator(QStringLiteral("FormDesk"));
}

PdfPages::~PdfPages() = default;

std::optional<QString> PdfPages::finish()
{
    if (!painter_.finish())
        return QStringLiteral("The pages could not be written.");
    if (sink_->failure())
        return reason(sink_->failure());
    // No byte at all means the writer put nothing out, which is taken as a failure too.
    if (sink_->written() == 0)
        return QStringLiteral("The pages could not be written.");
    // A network share or a full disk may refuse the bytes only now.
    if (::fsync(descriptor_) != 0)
        return reason(errno);
    return std::nullopt;
}

} // namespace formdesk
