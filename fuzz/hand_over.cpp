// What a second penmark process sends over the local socket, read the way the
// running process reads it: as far as the frame asks for at a time, the body
// decoded once the frame is complete. The same input is also decoded as a bare
// body, so that mutations of the JSON need no matching length in front.
#include "fuzz/FuzzTarget.h"

#include "host/HandOverMessage.h"

PENMARK_FUZZ_TARGET(hand_over)
{
    using penmark::host::HandOverMessage;
    penmark::fuzz::Attempt([&] {
        QByteArray received;
        for (qsizetype next = 0; next < input.size();) {
            const QByteArray piece = input.mid(next, HandOverMessage::FrameBytesWanted(received));
            next += piece.size();
            received += piece;
            if (const auto message = HandOverMessage::DecodeFrame(received)) {
                message->Encode();
                return;
            }
        }
    });
    penmark::fuzz::Attempt([&] { HandOverMessage::DecodeBody(input).Encode(); });
}
