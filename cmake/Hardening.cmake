# The hardening Debian builds its packages with, for the optimised builds the package is
# made from. Fortify needs optimisation, and the sanitizers bring checks of their own.
if(NOT TELLWICK_SANITIZE)
  target_compile_options(tellwick_options INTERFACE
    -fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  target_link_options(tellwick_options INTERFACE -Wl,-z,relro -Wl,-z,now)
endif()
