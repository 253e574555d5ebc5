# Run by CPack before it packs the staged files: adds lintian's overrides to the package.
set(prefix "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(folder "${prefix}/share/lintian/overrides")
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${CPACK_VODADU_LINTIAN_OVERRIDES}" "${folder}/vodadu")
