// Writing and reading a request object with 1,000 signing items through the
// description-driven XML form, against a bare QXmlStreamWriter/Reader loop
// over the same data. Each contract benchmark reports its time relative to
// the bare loop as the counter "vs_bare_loop".

#include "platform/soap/DataContractXml.h"
#include "platform/soap/XsdText.h"
#include "service_client/contracts/Service1Record17.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <vector>

using namespace penmark;

namespace {

// Used both to build the request and to scale the throughput counter, so the reported rate counts
// signing items, not whole requests.
constexpr int ItemCount = 1000;

// Fills only some of the item properties. The others keep the defaults of Service1Record06 and
// still cost time in the bare loop, which writes all 25 elements for each item.
std::shared_ptr<Service1Record17> makeJob()
{
    auto job = std::make_shared<Service1Record17>();
    job->SetValue001(QStringLiteral("Contract 2024-17"));
    auto items = std::make_shared<soap::RecordList<Service1Record06>>();
    for (int i = 0; i < ItemCount; ++i) {
        auto item = std::make_shared<Service1Record06>();
        item->SetValue034(QStringLiteral("Please sign the contract."));
        item->SetValue035(QStringLiteral("reference-%1").arg(i));
        item->SetId(QStringLiteral("item-%1").arg(i));
        item->SetValue039(QStringLiteral("Signer %1").arg(i));
        item->SetValue042(2);
        item->SetValue043(true);
        item->SetValue045(QByteArray(R"({"Width":120,"Height":40})"));
        // Pages run from 1 to 12 and start again: item 0 gets page 1, item 11 page 12, item 12
        // page 1.
        item->SetPageNumber(i % 12 + 1);
        item->SetStampScale(0.75f);
        item->SetStampX(100 + i % 50);
        item->SetStampY(200 + i % 70);
        item->SetValue058(QStringLiteral("Title %1").arg(i));
        items->append(item);
    }
    job->SetSigningItems(items);
    return job;
}

// The same data as plain values, for the bare loop.
struct PlainItem
{
    // Each array has as many slots as its letter occurs in ItemElements: 15 't', 6 'i', 2 'b',
    // with one 'y' and one 'f' beside them. The loops index without a bounds check, so a new
    // element needs a larger array here too.
    std::array<QString, 15> texts; // the text properties in element order; null = nil
    std::array<qint32, 6> ints;
    std::array<bool, 2> bools;
    QByteArray bytes;
    float scale = 0;
};

// Element names of Service1Record06 in order, with the kind of each:
// 't' text, 'i' int, 'b' bool, 'y' bytes, 'f' float.
const std::array<std::pair<const char*, char>, 25> ItemElements = {{
    {"Value034", 't'}, {"Value035", 't'}, {"Value036", 't'}, {"Value037", 'b'}, {"Id", 't'},
    {"Value039", 't'}, {"Value040", 't'}, {"Value041", 't'}, {"Value042", 'i'}, {"Value043", 'b'},
    {"Value044", 't'}, {"Value045", 'y'}, {"Value046", 't'}, {"PageNumber", 'i'}, {"Value048", 't'},
    {"StampScale", 'f'}, {"Value050", 't'}, {"StampX", 'i'}, {"StampY", 'i'}, {"Value053", 'i'},
    {"Value054", 't'}, {"Value055", 'i'}, {"Value056", 't'}, {"Value057", 't'}, {"Value058", 't'},
}};

// Flattens the items before any timing starts, so the bare loop pays nothing for the getters.
// Within each kind the values must stand in ItemElements order, because bareWrite finds them by
// counting. PageNumber, for example, is the second 'i' element and so has to be ints[1].
std::vector<PlainItem> plainItems(const Service1Record17& job)
{
    std::vector<PlainItem> plain;
    for (const auto& item : *job.SigningItems()) {
        PlainItem p;
        p.texts = {item->Value034(), item->Value035(), item->Value036(), item->Id(), item->Value039(),
                   item->Value040(), item->Value041(), item->Value044(), item->Value046(), item->Value048(),
                   item->Value050(), item->Value054(), item->Value056(), item->Value057(), item->Value058()};
        p.ints = {item->Value042(), item->PageNumber(), item->StampX(), item->StampY(),
                  item->Value053(), item->Value055()};
        p.bools = {item->Value037(), item->Value043()};
        p.bytes = item->Value045();
        p.scale = item->StampScale();
        plain.push_back(p);
    }
    return plain;
}

// Shared by bareWrite and bareRead. The reader finds the nil attribute by the Xsi address, not by
// the prefix "i", so both sides must use the same text.
const QString Ns = QStringLiteral("urn:penmark:service1:contracts");
const QString Xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Walks the element table for each item and picks the next unused value of the matching kind. It
// writes the SigningItems list alone, without a request around it.
QByteArray bareWrite(const std::vector<PlainItem>& items)
{
    // Converted once per process, so that repeated calls measure writing and not the conversion of
    // 25 names.
    static const std::array<QString, 25> names = [] {
        std::array<QString, 25> n;
        for (std::size_t i = 0; i < n.size(); ++i)
            n[i] = QString::fromLatin1(ItemElements[i].first);
        return n;
    }();
    const QString itemName = QStringLiteral("Service1Record06");
    const QString nil = QStringLiteral("nil");
    const QString yes = QStringLiteral("true");
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("SigningItems"));
    // Both declarations come after the start tag so that they land on the root element. With the
    // prefix already in scope, a nil attribute further down needs no declaration of its own.
    w.writeDefaultNamespace(Ns);
    w.writeNamespace(Xsi, QStringLiteral("i"));
    for (const PlainItem& item : items) {
        w.writeStartElement(itemName);
        // Positions within the arrays, restarted for each item. At StampX (i = 17) two 'i'
        // elements have gone by, so number is 2 and ints[2] is written.
        int text = 0, number = 0, flag = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            w.writeStartElement(names[i]);
            switch (ItemElements[i].second) {
            case 't': {
                const QString& value = item.texts[text++];
                // A null string is written as an empty element with nil="true". An empty string
                // that is not null gets no attribute, which keeps the two apart in the XML.
                if (value.isNull())
                    w.writeAttribute(Xsi, nil, yes);
                else
                    w.writeCharacters(value);
                break;
            }
            case 'i':
                w.writeCharacters(QString::number(item.ints[number++]));
                break;
            case 'b':
                w.writeCharacters(item.bools[flag++] ? yes : QStringLiteral("false"));
                break;
            case 'y':
                w.writeCharacters(QString::fromLatin1(item.bytes.toBase64()));
                break;
            case 'f':
                w.writeCharacters(soap::XsdText::FromFloat(item.scale));
                break;
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    return xml;
}

// Assigns values by position and never looks at element names, so the input must have the layout
// bareWrite produces: the list as root and every element present in table order.
std::vector<PlainItem> bareRead(const QByteArray& xml)
{
    std::vector<PlainItem> items;
    QXmlStreamReader r(xml);
    r.readNextStartElement(); // the list
    // Returns false at the end tag of the list and also on malformed XML, so damaged input ends
    // the loop early with the items read so far.
    while (r.readNextStartElement()) {
        PlainItem item;
        int text = 0, number = 0, flag = 0;
        std::size_t index = 0;
        while (r.readNextStartElement()) {
            // Must come before readElementText, which moves the reader on to the end tag, where
            // the attributes are no longer available.
            const bool isNil = r.attributes().value(Xsi, QLatin1String("nil")) == u"true";
            // Consumes the element up to its end tag, so the next readNextStartElement finds the
            // sibling element.
            const QString value = r.readElementText();
            // Positions past the table become '?', which matches no case. The value is then
            // dropped and the counters stay within their arrays.
            const char kind = index < ItemElements.size() ? ItemElements[index].second : '?';
            switch (kind) {
            case 't':
                item.texts[text++] = isNil ? QString() : value;
                break;
            case 'i':
                item.ints[number++] = value.toInt();
                break;
            case 'b':
                item.bools[flag++] = value == u"true";
                break;
            case 'y':
                item.bytes = QByteArray::fromBase64(value.toLatin1());
                break;
            case 'f':
                item.scale = value.toFloat();
                break;
            }
            ++index;
        }
        items.push_back(std::move(item));
    }
    return items;
}

QByteArray contractWrite(const Service1Record17& job)
{
    return soap::DataContractXml::ToXml(job);
}

std::shared_ptr<Service1Record17> contractRead(const QByteArray& xml)
{
    return soap::DataContractXml::FromXml<Service1Record17>(xml);
}

// Median time of a few runs of `work`.
double medianSeconds(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int round = 0; round < 9; ++round) {
        // The steady clock cannot jump when the system time is adjusted, so a round never comes
        // out negative.
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Nine rounds put the median at index 4, the fifth smallest value. Only that position has to
    // be right, so a full sort is not needed, and a single slow round does not move the result
    // much.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Called after the timed loop, when the iteration count is complete: 50 iterations give 50,000
// items.
void reportItems(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * ItemCount);
}

void BM_ContractWrite(benchmark::State& state)
{
    const auto job = makeJob();
    for (auto _ : state)
        benchmark::DoNotOptimize(contractWrite(*job));
    reportItems(state);
    const auto plain = plainItems(*job);
    // Measured apart from the loop above, with nine rounds per side, so it does not add to the
    // reported time. Medians of 6 ms and 4 ms would give 1.5. The plain items are prepared
    // beforehand to keep their conversion out of the divisor.
    state.counters["vs_bare_loop"] = medianSeconds([&] { benchmark::DoNotOptimize(contractWrite(*job)); })
                                     / medianSeconds([&] { benchmark::DoNotOptimize(bareWrite(plain)); });
}

void BM_BareWrite(benchmark::State& state)
{
    // The temporary request may go at the end of this statement, because the plain items hold
    // their own values.
    const auto plain = plainItems(*makeJob());
    for (auto _ : state)
        benchmark::DoNotOptimize(bareWrite(plain));
    reportItems(state);
}

// Times the parsing only; the XML is written once before the loop.
void BM_ContractRead(benchmark::State& state)
{
    const auto job = makeJob();
    const QByteArray xml = contractWrite(*job);
    for (auto _ : state)
        benchmark::DoNotOptimize(contractRead(xml));
    reportItems(state);
    // The bare reader gets the bare writer's XML, since it expects the list as root and could not
    // follow a whole request. The ratio therefore compares two documents with the same items, not
    // the same bytes.
    const QByteArray bareXml = bareWrite(plainItems(*job));
    state.counters["vs_bare_loop"] = medianSeconds([&] { benchmark::DoNotOptimize(contractRead(xml)); })
                                     / medianSeconds([&] { benchmark::DoNotOptimize(bareRead(bareXml)); });
}

void BM_BareRead(benchmark::State& state)
{
    const QByteArray xml = bareWrite(plainItems(*makeJob()));
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRead(xml));
    reportItems(state);
}

BENCHMARK(BM_ContractWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContractRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
