# Tests a build's record of its origin: cmake -D folder=<folder> -P build_record_test.cmake

cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/LuTestSuiteBuildRecord.cmake")

function(expect_remote url expected_server expected_repository)
    lutestsuite_split_remote("${url}" server repository)
    if(NOT server STREQUAL expected_server OR NOT repository STREQUAL expected_repository)
        message(SEND_ERROR "${url}: got '${server}' and '${repository}'")
    endif()
endfunction()

expect_remote("https://example.org/product/suite.git" "example.org" "product/suite.git")
expect_remote("https://erika:secret@example.org:8443/suite?token=secret#secret" "example.org:8443" "suite")
expect_remote("https://erika:se@cret@example.org/suite" "example.org" "suite")
expect_remote("ssh://git@example.org:22/~erika/suite" "example.org:22" "~erika/suite")
expect_remote("git@example.org:product/suite.git" "example.org" "product/suite.git")
expect_remote("file:///srv/git/suite" "" "/srv/git/suite")
expect_remote("file:///C:/git/suite" "" "C:/git/suite")
expect_remote("file://C:/git/suite" "" "C:/git/suite")
expect_remote("/srv/git/suite" "" "/srv/git/suite")
expect_remote("C:/git/suite" "" "C:/git/suite")
expect_remote("" "" "")

function(expect_line file line)
    file(STRINGS "${file}" lines ENCODING UTF-8)
    if(NOT line IN_LIST lines)
        message(SEND_ERROR "${file}: '${line}' is not in: ${lines}")
    endif()
endfunction()

function(run_git)
    execute_process(COMMAND git -C "${folder}/source" -c user.name=Jörg -c user.email=joerg@example.org ${ARGN}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(REMOVE_RECURSE "${folder}")
file(WRITE "${folder}/source/CMakeLists.txt" "")

# Git does not track the sources: the folder is outside any checkout, or in a checkout that does not contain them.
lutestsuite_write_build_record("${folder}/source" "${folder}/none.txt")
file(READ "${folder}/none.txt" none)
if(NOT none STREQUAL "")
    message(SEND_ERROR "Sources in no checkout have the record '${none}'")
endif()

run_git(init -q -b main)
run_git(add CMakeLists.txt)
run_git(commit -q -m "Begin")
run_git(remote add origin "https://erika:secret@example.org/product/suite.git")
lutestsuite_write_build_record("${folder}/source" "${folder}/record.txt")
expect_line("${folder}/record.txt" "Server: example.org")
expect_line("${folder}/record.txt" "Repository: product/suite.git")
expect_line("${folder}/record.txt" "Branch: main")
expect_line("${folder}/record.txt" "ChangesetAuthor: Jörg")
expect_line("${folder}/record.txt" "WorkspacePath: ${folder}/source")
