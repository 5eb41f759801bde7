# Read by cpack (CPACK_PROJECT_CONFIG_FILE) before it stages the files of a
# package into a folder of its own: the install steps it runs then know that
# they stage a package, and leave the record of the last installation from
# this build tree, which the uninstall step undoes, as it is.
set(ENV{QV_PACKAGE_BUILD} 1)
