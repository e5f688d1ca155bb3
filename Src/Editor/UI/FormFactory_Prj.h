#pragma once
// Dialogs opened by their class name, so that a command needs no link to the
// dialog's unit. Every dialog class is registered in one place
// (RegisterEditorForms) as the program starts; a command asks the factory for
// a new form by name and shows and frees it.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TFormFactory {
public:
    using Creator = std::function<std::unique_ptr<QWidget>()>;

    // Appends a class; returns its index.
    int RegisterFormClass(const QString &className, Creator create);
    template <class Form>
    int RegisterFormClass(const QString &className)
    {
        return RegisterFormClass(className, [] { return std::unique_ptr<QWidget>(new Form()); });
    }
    // A new form (no owner) of the class of that name, in any letter case;
    // when several share it, the last registered. None when no class has it.
    std::unique_ptr<QWidget> CreateFormByName(const QString &name) const;
    bool IsRegistered(const QString &name) const;
    // Makes a dialog of the class, shows it modally and frees it; its result,
    // or mrNone when no dialog class has the name. A failure to make it
    // reaches the caller.
    int ShowModal(const QString &name) const;
    // Takes every class of that name (in any letter case) out again.
    void UnregisterFormClass(const QString &name);
    int Count() const { return static_cast<int>(m_classes.size()); }
    // The registered names, in registration order.
    QStringList Names() const;

private:
    struct Entry {
        QString Name;
        Creator Create;
    };
    std::vector<Entry> m_classes;
};

// The single factory, made on first use.
TFormFactory &FormFactory();

// Registers every dialog class of the editor that is opened by name.
void RegisterEditorForms(TFormFactory &factory);
