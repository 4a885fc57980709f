# scoops_warnings(target): the warning set for our own code. Library headers come in as SYSTEM includes.
function(scoops_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic
        -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
        -Wimplicit-fallthrough
        # glm and our component field tables compare floats on purpose (exact editor values).
        -Wno-float-equal
        # -Wnull-dereference is left out: at -O2 it reports false positives inside libstdc++'s own headers.
        # Settings structs are made with designated initialisers that leave defaulted members out, on purpose.
        -Wno-missing-field-initializers)
    if(SCOOPS_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
