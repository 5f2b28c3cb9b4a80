#pragma once

#include <QString>

#include <functional>

namespace penmark {

// Where the user wants a shared text to go.
struct ShareChoice
{
    enum class Kind
    {
        Cancel,
        File,      // save to `path`
        Clipboard, // copy to the clipboard
    };
    Kind kind = Kind::Cancel;
    QString path;
};

// Asks the user where to share to; `title` names what is shared.
using ShareChooser = std::function<ShareChoice(const QString& title)>;

// The desktop form of a share sheet: the user saves the text to a file of
// their choice or copies it to the clipboard.
class ShareSheet
{
public:
    // A question (save to a file, copy to the clipboard, cancel) followed by
    // a save dialog when saving; both fitted to the screen.
    static ShareChoice AskUser(const QString& title);

    // Shares `text` through `chooser` (AskUser when empty). Answers true when
    // it was saved or copied, false when the user cancelled; throws
    // penmark::Error when the file cannot be written.
    static bool ShareText(const QString& title, const QString& text, const ShareChooser& chooser = {});
};

} // namespace penmark
