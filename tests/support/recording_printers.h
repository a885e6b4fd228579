#pragma once

#include "core/printing/print_jobs.h"
#include "core/printing/recording_surface.h"

#include <QApplication>
#include <QCursor>
#include <deque>
#include <memory>
#include <vector>

namespace formdesk::test {

// Printers that record each job on a page of the given resolution instead of
// printing it. The default printer can be taken away, and a job can be
// refused; every job is kept with what was drawn on it.
class RecordingPrinters final : public Printers {
public:
    struct Job {
        QString printer;
        QString title;
        std::shared_ptr<RecordingSurface> surface;
        bool sent = false;
        bool busyWhileDrawn = false; // the hourglass showed when the job started
        bool busyWhenSent = false;
    };

    explicit RecordingPrinters(int dotsPerInch = 600) : dotsPerInch_(dotsPerInch) {}

    std::optional<QString> defaultName = QStringLiteral("Office printer");
    // The printers of the computer; a test adds or takes away.
    QStringList names{QStringLiteral("Office printer")};

    // The next jobs' answers to send(), in order: a text refuses the job.
    void refuse(std::optional<QString> reason) { answers_.push_back(std::move(reason)); }

    const std::vector<Job>& jobs() const { return jobs_; }

    std::optional<QString> defaultPrinter() override { return defaultName; }
    QStringList printerNames() override { return names; }

    std::unique_ptr<PrintJob> startJob(const QString& printer, const QString& title) override
    {
        jobs_.push_back({printer, title,
                         std::make_shared<RecordingSurface>(PageFormat::letter(dotsPerInch_)),
                         false, busy(), false});
        return std::make_unique<RecordedJob>(*this, jobs_.size() - 1);
    }

    static bool busy()
    {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    }

private:
    class RecordedJob final : public PrintJob {
    public:
        RecordedJob(RecordingPrinters& printers, size_t index) : printers_(printers), index_(index)
        {
        }
        PrintSurface& surface() override { return *printers_.jobs_[index_].surface; }
        std::optional<QString> send() override
        {
            Job& job = printers_.jobs_[index_];
            job.busyWhenSent = busy();
            std::optional<QString> answer;
            if (!printers_.answers_.empty()) {
                answer = printers_.answers_.front();
                printers_.answers_.pop_front();
            }
            job.sent = !answer;
            return answer;
        }

    private:
        RecordingPrinters& printers_;
        size_t index_;
    };

    int dotsPerInch_;
    std::vector<Job> jobs_;
    std::deque<std::optional<QString>> answers_;
};

} // namespace formdesk::test
