# The package's version, the project's own (CMakeLists.txt): configuring the
# build fails when the two differ.
__version__ = "1.1.0"
