/*
 * Registers config-dump, which prints each setting of the project configuration as Name=value,
 * with booleans as 1 or 0, then frees the configuration; any argument returns 2.
 */
#include "tools/pvtool/Commands.h"

#include "Src/Editor/Entities/Config_QV.h"

PV_COMMAND("config-dump", "   every value of Config.dat in the program folder, one Name=value line each")
{
    if (!args.isEmpty()) return 2;
    const TPrjConfig &c = GetPrjConfig();
    out << "File=" << c.GetFileName() << "\n";
    out << "Doc=" << c.GetDocDir() << "\n";
    out << "RuntimeData=" << c.GetRuntimeDataDir() << "\n";
    out << "Thumbnails=" << c.GetThumbnailsDir() << "\n";
    out << "MenuThumbsLayoutTemplates=" << c.GetMenuThumbsLayoutTemplatesDir() << "\n";
    out << "ShowSplash=" << (c.GetShowSplash() ? 1 : 0) << "\n";
    out << "SaveAllProps=" << (c.GetSaveAllProps() ? 1 : 0) << "\n";
    out << "LogLevel=" << c.LogLevel() << "\n";
    out << "HelpFilename=" << c.HelpFileName() << "\n";
    // Freed only after every getter above has been read.
    FreePrjConfig();
    return 0;
}
