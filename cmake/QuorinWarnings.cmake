# Warning set shared by every target of the project.
add_compile_options(
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wformat=2)
if(QUORIN_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()
