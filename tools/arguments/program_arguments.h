// What every program of the game says of its arguments, in one wording. A
// refused argument is told on the error stream as one line, "PROGRAM: why",
// followed by the usage and where more is told, and ends the program with
// status 2 before it reads or writes anything.
//
// The programs that work on a data folder (the runner, the bosses' data
// tool, the world checker, the balance tool) take alike the folder that
// holds data/ and the data folder itself.
#pragma once

#include <string>

namespace dravenmoor::arguments {

// Tells why the arguments are refused, the usage and "(PROGRAM --help
// tells more)"; returns 2, the status of bad arguments.
int Refuse(const std::string& program, const std::string& why, const std::string& usage);

// The reasons, worded alike in every program.
// "-x is no option of PROGRAM"
std::string NoOption(const std::string& program, const std::string& option);
// "--kills needs a number of kills"
std::string NeedsValue(const std::string& option, const std::string& what);
// "--kills takes a whole number, not abc"
std::string NotTaken(const std::string& option, const std::string& what, const std::string& value);

// A whole number written plainly, digits only, within int's range.
bool WholeNumber(const std::string& text, int& value);

// The data folder that a folder given as DIR stands for:
// - a folder that holds data/: that data/, played in the folder;
// - a folder named data: itself, in the folder above it;
// - a folder that holds files of a data folder under another name: itself,
//   with no folder to play in (the game plays only on one named data);
// - any other folder: its data/, which is not there.
struct DataFolder {
    std::string game;     // the folder whose data/ it is; "" for a data folder of another name
    std::string data;     // the data folder
    std::string problem;  // "" or, in one line, why DIR cannot be taken and what to give instead
};
DataFolder FindDataFolder(const std::string& given);
// The same for a program that plays on the folder or writes into it: a data
// folder of another name is refused.
DataFolder FindGameFolder(const std::string& given);
// The same for a program that reads a world: the data folder must hold one
// (a file that every world has), or it is refused.
DataFolder FindWorld(const std::string& given);

}  // namespace dravenmoor::arguments
