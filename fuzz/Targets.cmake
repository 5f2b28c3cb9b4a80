# Every fuzz target, one line each: its name and the libraries it tests. The
# name is that of its entry, fuzz/<name>.cpp (see FuzzTarget.h), of its seeds,
# fuzz/corpus/<name>/, and of its kept findings, fuzz/findings/<name>/.
include_guard(GLOBAL)

function(penmark_fuzz_target name)
  set_property(GLOBAL APPEND PROPERTY PENMARK_FUZZ_TARGETS ${name})
  set_property(GLOBAL PROPERTY PENMARK_FUZZ_LIBS_${name} ${ARGN})
endfunction()

penmark_fuzz_target(request_text  penmark_app)
penmark_fuzz_target(nrbf          penmark_app)
penmark_fuzz_target(contract_xml  penmark_service_client)
penmark_fuzz_target(contract_json penmark_service_client)
penmark_fuzz_target(hand_over     penmark_launch)
penmark_fuzz_target(pdf_stamp     penmark_app)
penmark_fuzz_target(soap_response penmark_service_client)
