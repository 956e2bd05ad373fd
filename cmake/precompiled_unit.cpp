// The one source of the targets that make the test programs' shared precompiled headers: the header is
// what they build, this unit only gives them something to compile it with.
