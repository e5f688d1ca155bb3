#pragma once
// Whose name a writer writes a file under, which decides what it may do
// with a file that has more than one name.
//
// A name the program makes (a published show, its settings and defaults, a
// picture it keeps beside a project, a node file of the repository, its log)
// is never written through a second name: the writers replace what has the
// name, and where no new file can be made beside it (a folder that takes no
// new file) a file that is also another name's (a hard link) is refused
// rather than written in place, which would change it under that other name
// too. A file the user chose (a project saved, a photo edited, a slide saved
// as a picture) is written through its links, as the user who chose it
// expects. In a folder where the program names the files (OwnNames) every
// name is the program's, whatever the caller says.
enum class TNameOwner { Program, User };
