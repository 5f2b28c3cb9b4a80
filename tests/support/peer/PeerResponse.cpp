/*
 * Maps a status code to its reason phrase, which the status line uses when an answer sets no
 * Reason.
 */
#include "peer/PeerResponse.h"

namespace penmark::peer {

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // The status line still gets a phrase for other codes: 418 goes out as "418 Status".
    default: return "Status";
    }
}

} // namespace penmark::peer
