#pragma once

#include <QString>
#include <stdexcept>

namespace formdesk::office {

// What stops a command, told on stderr. `Usage` is a command line the tool
// cannot take (exit 2); `Failed` is work that could not be done (exit 1).
class ToolFailure : public std::runtime_error {
public:
    enum class Kind { Usage, Failed };

    explicit ToolFailure(const QString& message, Kind kind = Kind::Failed)
        : std::runtime_error(message.toStdString()), message_(message), kind_(kind)
    {
    }

    static ToolFailure usage(const QString& message) { return ToolFailure(message, Kind::Usage); }

    const QString& message() const { return message_; }
    int exitCode() const { return kind_ == Kind::Usage ? 2 : 1; }

private:
    QString message_;
    Kind kind_;
};

} // namespace formdesk::office
