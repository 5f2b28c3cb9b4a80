/*
 * Turns values into PDF text, either one token at a time (numbers, names, strings, references,
 * matrices) or as a whole qpdf object. The public Append starts the file-local recursive append at
 * depth 0, which picks a branch by the object's kind and leaves most leaves to the token writers.
 * Nothing is kept between calls. Object text goes to the end of the caller's buffer, so a PdfError
 * thrown midway leaves the part already written in it.
 */
#include "platform/pdf/PdfSyntax.h"

#include "platform/pdf/PdfError.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>

namespace penmark::pdf {

namespace {

// Bytes that may stand unescaped in a name. '#' is refused along with the delimiters because it
// starts an escape itself.
bool isRegular(unsigned char c)
{
    if (c < 0x21 || c > 0x7e)
        return false;
    switch (c) {
    case '#': case '(': case ')': case '<': case '>': case '[': case ']':
    case '{': case '}': case '/': case '%':
        return false;
    default:
        return true;
    }
}

// Deep enough for any real page dictionary; a deeper one is refused rather
// than recursed into without end.
constexpr int MaxDepth = 64;

void append(QByteArray& out, const QPDFObjectHandle& constValue, int depth)
{
    // The outermost value has depth 0, so 64 levels below it still pass and the 65th throws.
    if (depth > MaxDepth)
        throw PdfError(QStringLiteral("A PDF object is nested too deeply to be written."));
    auto value = constValue; // qpdf's accessors are not const
    // Tested before the kind: the accessors below look through a reference, so an indirect object
    // would be written out in full, and a cycle such as a page and its /Parent would recurse up to
    // the depth limit.
    if (value.isIndirect()) {
        out += PdfSyntax::Reference(value.getObjectID(), value.getGeneration());
        return;
    }
    if (value.isNull()) {
        out += "null";
    } else if (value.isBool()) {
        out += value.getBoolValue() ? "true" : "false";
    } else if (value.isInteger()) {
        out += PdfSyntax::Integer(value.getIntValue());
    } else if (value.isReal()) {
        // As written in the file, which is already PDF syntax.
        out += QByteArray::fromStdString(value.getRealValue());
    } else if (value.isName()) {
        out += PdfSyntax::Name(value.getName());
    } else if (value.isString()) {
        out += PdfSyntax::HexString(value.getStringValue());
    } else if (value.isArray()) {
        out += '[';
        const int count = value.getArrayNItems();
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                out += ' ';
            append(out, value.getArrayItem(i), depth + 1);
        }
        out += ']';
    } else if (value.isDictionary()) {
        out += "<<";
        for (const auto& key : value.getKeys()) {
            out += PdfSyntax::Name(key);
            // Keeps "/Count 3" from reading as the single name "/Count3". The next key needs no
            // space before it, since its slash ends the value.
            out += ' ';
            append(out, value.getKey(key), depth + 1);
        }
        out += ">>";
    } else {
        throw PdfError(QStringLiteral("A PDF object of this kind cannot be copied."));
    }
}

} // namespace

bool PdfSyntax::Writable(double value)
{
    return std::isfinite(value) && std::abs(value) <= MaxNumber;
}

bool PdfSyntax::Writable(const QTransform& m)
{
    for (const double value : {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()}) {
        if (!Writable(value))
            return false;
    }
    return true;
}

QByteArray PdfSyntax::Number(double value)
{
    // Writable would refuse NaN and infinity too; tested first, they get a message of their own.
    if (!std::isfinite(value))
        throw PdfError(QStringLiteral("A number to write into the document is not finite."));
    if (!Writable(value))
        throw PdfError(QStringLiteral("A number to write into the document is too large: %1.").arg(value));
    // Without this, -0.00003 would become "-0.0000" and be trimmed to "-0".
    if (std::abs(value) < 0.00005)
        return QByteArrayLiteral("0");
    // QByteArray::number does not use the locale.
    QByteArray text = QByteArray::number(value, 'f', 4);
    // The text has a decimal point here, so zeros before it survive: 100 goes from "100.0000" to
    // "100." and then "100", while 1.25 goes from "1.2500" to "1.25".
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text;
}

QByteArray PdfSyntax::Integer(long long value)
{
    return QByteArray::number(value);
}

QByteArray PdfSyntax::Name(const std::string& name)
{
    QByteArray out("/");
    // qpdf hands names over with their leading slash.
    const size_t start = !name.empty() && name.front() == '/' ? 1 : 0;
    for (size_t i = start; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (isRegular(c)) {
            out += char(c);
        } else {
            out += '#';
            // Two digits are required: a space gives #20, but a tab gives only "9" and is padded
            // to #09.
            out += QByteArray::number(c, 16).rightJustified(2, '0');
        }
    }
    return out;
}

QByteArray PdfSyntax::HexString(const std::string& bytes)
{
    return '<' + QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).toHex() + '>';
}

QByteArray PdfSyntax::Reference(int number, int generation)
{
    return QByteArray::number(number) + ' ' + QByteArray::number(generation) + " R";
}

QByteArray PdfSyntax::Matrix(const QTransform& m)
{
    // The projective parts (m13, m23, m33) are not written, so only an affine transform comes
    // through intact. Number throws for an entry that is not Writable.
    return Number(m.m11()) + ' ' + Number(m.m12()) + ' ' + Number(m.m21()) + ' ' + Number(m.m22()) + ' ' +
           Number(m.dx()) + ' ' + Number(m.dy());
}

void PdfSyntax::Append(QByteArray& out, const QPDFObjectHandle& value)
{
    append(out, value, 0);
}

} // namespace penmark::pdf
