/*
 * Builds the one table through which the data-contract classes of both services are reached. Each
 * contract header included here supplies a class with a static Description(), and
 * ServiceContracts() gathers the addresses of those descriptions into a single registry. The
 * registry is made on the first call and handed out by const reference, so callers share one
 * object and cannot change it through that reference. A new contract needs two matching edits
 * here: its include and its entry in the list.
 */
#include "service_client/contracts/ServiceContracts.h"

#include "service_client/contracts/Service1Record01.h"
#include "service_client/contracts/Service1RequestHeader.h"
#include "service_client/contracts/Service1Record03.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record05.h"
#include "service_client/contracts/Service1Record06.h"
#include "service_client/contracts/Service1Record07.h"
#include "service_client/contracts/Service1Record08.h"
#include "service_client/contracts/Service1Record09.h"
#include "service_client/contracts/Service1Record10.h"
#include "service_client/contracts/Service1Record11.h"
#include "service_client/contracts/Service1Record12.h"
#include "service_client/contracts/Service1Record13.h"
#include "service_client/contracts/Service1Record14.h"
#include "service_client/contracts/Service1Record15.h"
#include "service_client/contracts/Service1Record16.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record18.h"
#include "service_client/contracts/Service1Record19.h"
#include "service_client/contracts/Service1Record20.h"
#include "service_client/contracts/Service1Record21.h"
#include "service_client/contracts/Service1Record22.h"
#include "service_client/contracts/Service1Record23.h"
#include "service_client/contracts/Service1Record24.h"
#include "service_client/contracts/Service1Record25.h"
#include "service_client/contracts/Service1Record26.h"
#include "service_client/contracts/Service1Record27.h"
#include "service_client/contracts/Service1Record28.h"
#include "service_client/contracts/Service1Record29.h"
#include "service_client/contracts/Service1Record30.h"
#include "service_client/contracts/Service1Record31.h"
#include "service_client/contracts/Service1Record32.h"
#include "service_client/contracts/Service1Record33.h"
#include "service_client/contracts/Service1Record34.h"
#include "service_client/contracts/Service1Record35.h"
#include "service_client/contracts/Service1Record36.h"
#include "service_client/contracts/Service1Record37.h"
#include "service_client/contracts/Service1Record38.h"
#include "service_client/contracts/Service1Record39.h"
#include "service_client/contracts/Service1Record40.h"
#include "service_client/contracts/Service1Record41.h"
#include "service_client/contracts/Service1Record42.h"
#include "service_client/contracts/Service1Record43.h"
#include "service_client/contracts/Service1Record44.h"
#include "service_client/contracts/Service1Record45.h"
#include "service_client/contracts/Service1Record46.h"
#include "service_client/contracts/Service1Record47.h"
#include "service_client/contracts/Service1Record48.h"
#include "service_client/contracts/Service1Record49.h"
#include "service_client/contracts/Service1Record50.h"
#include "service_client/contracts/Service1Record51.h"
#include "service_client/contracts/Service1Record52.h"
#include "service_client/contracts/Service1Record53.h"
#include "service_client/contracts/Service1Record54.h"
#include "service_client/contracts/Service1Record55.h"
#include "service_client/contracts/Service1Record56.h"
#include "service_client/contracts/Service1Record57.h"
#include "service_client/contracts/Service1Record58.h"
#include "service_client/contracts/Service2Record01.h"
#include "service_client/contracts/Service2Record02.h"
#include "service_client/contracts/Service2Record03.h"
#include "service_client/contracts/Service2Record04.h"
#include "service_client/contracts/Service2Record05.h"
#include "service_client/contracts/Service2Record06.h"
#include "service_client/contracts/Service2RequestHeader.h"
#include "service_client/contracts/Service2Record08.h"
#include "service_client/contracts/Service2Record09.h"
#include "service_client/contracts/Service2Record10.h"
#include "service_client/contracts/Service2Record11.h"
#include "service_client/contracts/Service2Record12.h"

namespace penmark {

// Keeps the registry inside the function, so it is built when first asked for. Static objects in
// other source files can therefore use it in their own initialisers, although the order of
// construction across source files is not fixed. If several threads make the first call together,
// one builds the registry and the others wait. If building throws, the next call tries again. No
// Description() may call back into this function while the list is being built, because
// re-entering the initialisation of a local static is undefined behaviour.
const soap::ContractRegistry& ServiceContracts()
{
    // The list has 70 entries, 58 for service 1 and then 12 for service 2. The request headers
    // take a place in the numbering: Service1RequestHeader stands where Service1Record02 would be,
    // and Service2RequestHeader where Service2Record07 would be, so those two gaps are not
    // forgotten entries. Taking the address works only because Description() returns a reference;
    // a result returned by value would not compile here. A class left out of the list causes no
    // compile error, but its description never reaches the registry, so a lookup by class name has
    // nothing to find.
    static const soap::ContractRegistry registry{
        &Service1Record01::Description(),
        &Service1RequestHeader::Description(),
        &Service1Record03::Description(),
        &Service1Record04::Description(),
        &Service1Record05::Description(),
        &Service1Record06::Description(),
        &Service1Record07::Description(),
        &Service1Record08::Description(),
        &Service1Record09::Description(),
        &Service1Record10::Description(),
        &Service1Record11::Description(),
        &Service1Record12::Description(),
        &Service1Record13::Description(),
        &Service1Record14::Description(),
        &Service1Record15::Description(),
        &Service1Record16::Description(),
        &Service1Record17::Description(),
        &Service1Record18::Description(),
        &Service1Record19::Description(),
        &Service1Record20::Description(),
        &Service1Record21::Description(),
        &Service1Record22::Description(),
        &Service1Record23::Description(),
        &Service1Record24::Description(),
        &Service1Record25::Description(),
        &Service1Record26::Description(),
        &Service1Record27::Description(),
        &Service1Record28::Description(),
        &Service1Record29::Description(),
        &Service1Record30::Description(),
        &Service1Record31::Description(),
        &Service1Record32::Description(),
        &Service1Record33::Description(),
        &Service1Record34::Description(),
        &Service1Record35::Description(),
        &Service1Record36::Description(),
        &Service1Record37::Description(),
        &Service1Record38::Description(),
        &Service1Record39::Description(),
        &Service1Record40::Description(),
        &Service1Record41::Description(),
        &Service1Record42::Description(),
        &Service1Record43::Description(),
        &Service1Record44::Description(),
        &Service1Record45::Description(),
        &Service1Record46::Description(),
        &Service1Record47::Description(),
        &Service1Record48::Description(),
        &Service1Record49::Description(),
        &Service1Record50::Description(),
        &Service1Record51::Description(),
        &Service1Record52::Description(),
        &Service1Record53::Description(),
        &Service1Record54::Description(),
        &Service1Record55::Description(),
        &Service1Record56::Description(),
        &Service1Record57::Description(),
        &Service1Record58::Description(),
        &Service2Record01::Description(),
        &Service2Record02::Description(),
        &Service2Record03::Description(),
        &Service2Record04::Description(),
        &Service2Record05::Description(),
        &Service2Record06::Description(),
        &Service2RequestHeader::Description(),
        &Service2Record08::Description(),
        &Service2Record09::Description(),
        &Service2Record10::Description(),
        &Service2Record11::Description(),
        &Service2Record12::Description(),
    };
    // The reference stays valid until static objects are destroyed at program exit, so callers may
    // keep it and have nothing to free. Statics are destroyed in reverse order of construction, so
    // the destructor of a static object that was finished before the first call here runs after
    // the registry is gone and must not use it.
    return registry;
}

} // namespace penmark
