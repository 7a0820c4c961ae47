# The fuzz targets, read by the main build (one CTest test per target) and by the clang project
# in project/ (one fuzzer per target).
#
# To add a target <name>:
#   1. write project/<Name>Fuzzer.cpp with LLVMFuzzerTestOneInput (and LLVMFuzzerInitialize if it
#      needs a Qt application or settings), catching the errors the code under test raises by
#      design, so that only crashes, hangs and sanitizer reports fail;
#   2. add <name> to OMRANE_FUZZ_TARGETS below, with OMRANE_FUZZ_<name>_SOURCES (the fuzzer and
#      the sources it needs, relative to the repository root; the folders of these files are the
#      include path), OMRANE_FUZZ_<name>_LIBS (Qt targets from the system) and, where the sources
#      need them, OMRANE_FUZZ_<name>_DEFINES;
#   3. put a few seed inputs into corpus/<name>/ (kept in git; runs write to a copy).
# The test fuzz_<name> then builds with everything and runs for OMRANE_FUZZ_SECONDS.

set(OMRANE_FUZZ_TARGETS formulas report lanpost cellfile bus bulkchange)

set(OMRANE_FUZZ_cellfile_SOURCES
    tests/fuzz/project/CellFileFuzzer.cpp
    platform/grid/CellFile.cpp)
set(OMRANE_FUZZ_cellfile_LIBS Qt6::Core)

# The script engine, a module the programs load, is compiled into the fuzzer (LinkedModules.cpp).
set(OMRANE_FUZZ_formulas_SOURCES
    tests/fuzz/project/FormulasFuzzer.cpp
    tests/fuzz/project/LinkedModules.cpp
    shared/CostFormulas.cpp
    shared/ExpressionEvaluator.cpp
    platform/office/ProgramModule.h
    platform/script/ScriptSandbox.cpp
    platform/script/ScriptEngine.cpp
    platform/text/DisplayFormat.cpp)
set(OMRANE_FUZZ_formulas_LIBS Qt6::Core Qt6::Qml)
set(OMRANE_FUZZ_formulas_DEFINES OMRANE_SCRIPT_ENGINE_MODULE="libomrane_script_engine.so")

set(OMRANE_FUZZ_report_SOURCES
    tests/fuzz/project/ReportFuzzer.cpp
    platform/report/TemplateReader.cpp
    platform/report/TemplateWriter.cpp
    platform/report/TemplateNode.cpp
    platform/report/ReportTemplate.cpp
    platform/report/Expression.cpp
    platform/report/MemoText.cpp
    platform/report/TextFormatter.cpp
    platform/text/Gbk.cpp
    platform/text/DisplayFormat.cpp
    platform/text/FailureText.cpp)
set(OMRANE_FUZZ_report_LIBS Qt6::Core)

set(OMRANE_FUZZ_lanpost_SOURCES
    tests/fuzz/project/LanpostFuzzer.cpp
    platform/lanpost/BusDatagram.cpp
    platform/text/Gbk.cpp)
set(OMRANE_FUZZ_lanpost_LIBS Qt6::Core)

set(OMRANE_FUZZ_bus_SOURCES
    tests/fuzz/project/BusFuzzer.cpp
    ordermgr/bus/BusText.cpp
    ordermgr/bus/AdminSignature.cpp)
set(OMRANE_FUZZ_bus_LIBS Qt6::Core)

set(OMRANE_FUZZ_bulkchange_SOURCES
    tests/fuzz/project/BulkChangeFuzzer.cpp
    ordermgr/editor/BulkChangeText.cpp
    shared/FieldNumbers.cpp
    shared/forms/FormFields.cpp
    shared/FieldRules.cpp
    platform/text/Gbk.cpp
    platform/text/DisplayFormat.cpp)
set(OMRANE_FUZZ_bulkchange_LIBS Qt6::Widgets)
