#pragma once
// Which program the shared model runs in. The editor and the replayer link the
// same model; where the replayer needs other behaviour, the model asks this
// switch instead of carrying a second build:
//   - values set on property lists, projects and nodes never mark anything
//     modified (nobody saves in the replayer);
//   - a missing media or logo file is not looked for and nobody is asked
//     (the replayer resolves paths itself when it plays);
//   - "GlobalDefaults.dat" is read but never written back.
// The editor is the default; the replayer's start-up switches to Replayer
// before it creates anything of the model.
namespace RunMode {

enum class TRunMode { Editor, Replayer };

TRunMode Current();
void Set(TRunMode mode);
inline bool IsReplayer() { return Current() == TRunMode::Replayer; }

// Switches for the lifetime of the object and puts the previous mode back.
class Scope {
public:
    explicit Scope(TRunMode mode) : m_previous(Current()) { Set(mode); }
    ~Scope() { Set(m_previous); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    TRunMode m_previous;
};

}
