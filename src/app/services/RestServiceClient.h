#pragma once

#include <QString>

namespace penmark {

// The client of the JSON command endpoint. The application keeps one
// (AppState::RestClient()); the server configuration gives it its base address
// and a second text that the view models read.
class RestServiceClient
{
public:
    // Base address and option text start at the built-in defaults.
    RestServiceClient();

    QString BaseAddress() const;
    // Stores the absolute address of the command endpoint. Throws
    // penmark::Error for a text that is not an absolute http(s) address; the
    // address in force is then unchanged.
    void SetBaseAddress(const QString& address);

    // A second configuration text; the client does not use it itself.
    QString OptionText() const;
    void SetOptionText(const QString& text);

private:
    QString baseAddress;
    QString optionText;
};

} // namespace penmark
