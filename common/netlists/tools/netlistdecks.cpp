// Turns a folder of netlist decks into netlistModelData records (C++ source).
//
//   netlistdecks --namespace NS --output FILE [--root DIR] FOLDER
//
// Per model NAME the folder holds NAME.cir (the small-signal deck, verbatim), NAME.txt (the
// other fields, one "key value" line each, in the order of the record) and, where its data
// file says "dcSweep stored", NAME.dc.cir. The texts the rules give are derived:
//   without capacitors: the deck without its C lines (and the elements "withoutCapacitorsAlsoDrops" names);
//   DC sweep: the deck without its voltage sources, then the sweep source and the .dc line.
// --root shortens the paths in the stamp.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char* const dcSweepTail = "VDCINPUT dcinput 0 0\n.dc VDCINPUT 0 1 0.1\n";

struct failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct part
{
    std::string name, value, text, taper;
};

struct switchData
{
    std::string name, defaultPosition;
    std::string removeLists[4];
};

struct model
{
    std::string name;
    std::string description, keywords, category, version, kind;
    std::vector<std::string> presence, outputs, inputs, options, alsoDrops;
    std::vector<part> parts;
    std::vector<switchData> switches;
    std::vector<std::pair<std::string, std::string>> aliases, restrictions;
    bool notifyOutputImpedance = false;
    bool dcSweepStored = false;
    std::string smallSignal, withoutCapacitors, dcSweep;
    std::vector<std::string> sources;   // file names, for the stamp
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (! in)
        throw failure("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        out.push_back(text.substr(start, next - start));
        start = next;
    }
    return out;
}

std::string elementOf(const std::string& line)
{
    return line.substr(0, line.find_first_of(" \t\r\n"));
}

// A removal list keeps its line breaks as "\n".
std::string unescape(const std::string& s, const std::string& where)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] != '\\')
        {
            out += s[i];
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == 'n')
            out += '\n';
        else if (i + 1 < s.size() && s[i + 1] == '\\')
            out += '\\';
        else
            throw failure(where + ": unknown escape in \"" + s + "\"");
        ++i;
    }
    return out;
}

// A decimal literal C++ reads as the same double (no nan, inf or hex forms).
bool isNumber(const std::string& s)
{
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

bool isInteger(const std::string& s)
{
    return ! s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

const std::map<std::string, std::string> presenceFlags = { { "InA", "netlistHasInA" },
                                                           { "InB", "netlistHasInB" },
                                                           { "OutA", "netlistHasOutA" },
                                                           { "OutB", "netlistHasOutB" },
                                                           { "OutC", "netlistHasOutC" },
                                                           { "OutD", "netlistHasOutD" },
                                                           { "OutE", "netlistHasOutE" },
                                                           { "DirectInA", "netlistHasDirectInA" },
                                                           { "DirectInB", "netlistHasDirectInB" },
                                                           { "nonlinear", "netlistNonlinear" } };

const std::set<std::string> kinds = {
    "NONE",   "LINEAR",     "TUBE",   "CLIPPER",   "DIODE_NETWORK", "OPAMP",           "DIODE_NETWORK_B",
    "DRIVER", "POWERSTAGE", "SUPPLY", "NOISEGATE", "PHASER",        "CATHODE_RELATIVE"
};

void readData(model& m, const fs::path& path)
{
    const auto lines = linesOf(readFile(path));
    std::set<std::string> seen;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        const std::string where = path.string() + ":" + std::to_string(n + 1);
        std::string line = lines[n];
        while (! line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t keyEnd = line.find(' ');
        const std::string key = line.substr(0, keyEnd);
        const size_t valueStart = keyEnd == std::string::npos ? line.size() : line.find_first_not_of(' ', keyEnd);
        const std::string value = valueStart == std::string::npos ? "" : line.substr(valueStart);
        const auto fields = words(value);
        const auto once = [&] {
            if (! seen.insert(key).second)
                throw failure(where + ": \"" + key + "\" given twice");
        };
        const auto need = [&](bool ok, const char* what) {
            if (! ok)
                throw failure(where + ": " + key + " needs " + what);
        };

        if (key == "description" || key == "keywords" || key == "version")
        {
            once();
            need(! value.empty(), "a value");
            (key == "description" ? m.description : key == "keywords" ? m.keywords : m.version) = value;
        }
        else if (key == "category")
        {
            need(! value.empty(), "a value");
            m.category += (m.category.empty() ? "" : "\n") + value;
        }
        else if (key == "kind")
        {
            once();
            need(fields.size() == 1 && kinds.count(value) == 1, "one of the SPICE_KIND_ names without the prefix");
            m.kind = value;
        }
        else if (key == "presence")
        {
            once();
            for (const auto& f : fields)
                need(presenceFlags.count(f) == 1, "InA InB OutA..OutE DirectInA DirectInB nonlinear");
            m.presence = fields;
        }
        else if (key == "outputs" || key == "inputs")
        {
            once();
            (key == "outputs" ? m.outputs : m.inputs) = fields;
        }
        else if (key == "part")
        {
            need(fields.size() >= 2 && isNumber(fields[1]), "a name and a number");
            part p { fields[0], fields[1], "", "0" };
            // "text=" runs to the end of the line; "taper=" comes before it
            const size_t textAt = value.find(" text=");
            if (textAt != std::string::npos)
                p.text = value.substr(textAt + 6);
            const auto head = words(value.substr(0, textAt));
            for (size_t i = 2; i < head.size(); ++i)
            {
                need(head[i].rfind("taper=", 0) == 0 && isNumber(head[i].substr(6)), "taper=N before text=...");
                p.taper = head[i].substr(6);
            }
            m.parts.push_back(p);
        }
        else if (key == "switch")
        {
            need(fields.size() == 2 && isInteger(fields[1]), "a name and a default position");
            m.switches.push_back({ fields[0], fields[1], {} });
        }
        else if (key == "remove")
        {
            need(! m.switches.empty(), "a switch line before it");
            need(fields.size() >= 2 && fields[0].size() == 1 && fields[0][0] >= '0' && fields[0][0] <= '3',
                 "a position 0..3 and element names");
            auto& list = m.switches.back().removeLists[fields[0][0] - '0'];
            need(list.empty(), "each position once");
            list = unescape(value.substr(value.find(' ') + 1), where);
        }
        else if (key == "alias" || key == "restrict")
        {
            need(fields.size() == 2, "two names");
            (key == "alias" ? m.aliases : m.restrictions).emplace_back(fields[0], fields[1]);
        }
        else if (key == "option")
        {
            need(fields.size() == 1, "one word");
            m.options.push_back(value);
        }
        else if (key == "notifyOutputImpedance")
        {
            once();
            need(value.empty(), "no value");
            m.notifyOutputImpedance = true;
        }
        else if (key == "withoutCapacitorsAlsoDrops")
        {
            once();
            need(! fields.empty(), "element names");
            m.alsoDrops = fields;
        }
        else if (key == "dcSweep")
        {
            once();
            need(value == "stored", "\"stored\" (the rule is the default)");
            m.dcSweepStored = true;
        }
        else
            throw failure(where + ": unknown key \"" + key + "\"");
    }
    for (const char* required : { "description", "keywords", "version", "kind" })
        if (seen.count(required) == 0)
            throw failure(path.string() + ": no \"" + required + "\" line");
    if (m.category.empty())
        throw failure(path.string() + ": no \"category\" line");
}

std::string withoutCapacitors(const model& m)
{
    std::string out;
    for (const auto& line : linesOf(m.smallSignal))
    {
        const auto element = elementOf(line);
        if (line[0] == 'C' || line[0] == 'c'
            || std::find(m.alsoDrops.begin(), m.alsoDrops.end(), element) != m.alsoDrops.end())
            continue;
        out += line;
    }
    return out;
}

std::string dcSweepByRule(const std::string& smallSignal)
{
    std::string out;
    for (const auto& line : linesOf(smallSignal))
        if (line[0] != 'V' && line[0] != 'v')
            out += line;
    return out + dcSweepTail;
}

bool isIdentifier(const std::string& s)
{
    return ! s.empty() && ! std::isdigit(static_cast<unsigned char>(s[0]))
           && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
                  == std::string::npos;
}

model readModel(const fs::path& folder, const std::string& name)
{
    // the name is the record's C++ name and its type name
    if (! isIdentifier(name))
        throw failure((folder / name).string() + ": a model name is a C++ identifier");
    model m;
    m.name = name;
    readData(m, folder / (name + ".txt"));
    const auto deck = folder / (name + ".cir");
    const auto dcDeck = folder / (name + ".dc.cir");
    m.smallSignal = readFile(deck);
    m.sources = { name + ".txt", name + ".cir" };
    if (m.smallSignal.empty() || m.smallSignal.back() != '\n')
        throw failure(deck.string() + ": a deck ends with a line break");
    for (const auto& dropped : m.alsoDrops)
    {
        const auto lines = linesOf(m.smallSignal);
        if (std::none_of(lines.begin(), lines.end(), [&](const auto& l) { return elementOf(l) == dropped; }))
            throw failure(folder.string() + "/" + name + ".txt: withoutCapacitorsAlsoDrops names " + dropped
                          + ", which the deck does not hold");
    }
    m.withoutCapacitors = withoutCapacitors(m);
    if (m.dcSweepStored != fs::exists(dcDeck))
        throw failure(dcDeck.string()
                      + (m.dcSweepStored ? ": missing (the data file says dcSweep stored)"
                                         : ": present, but the data file does not say dcSweep stored"));
    if (m.dcSweepStored)
    {
        m.dcSweep = readFile(dcDeck);
        m.sources.push_back(name + ".dc.cir");
        if (m.dcSweep == dcSweepByRule(m.smallSignal))
            throw failure(dcDeck.string() + ": the rule gives this text; remove the file and the flag");
    }
    else
        m.dcSweep = dcSweepByRule(m.smallSignal);
    return m;
}

// A C++ literal of any text, one source line per text line.
std::string literal(const std::string& text, const char* indent)
{
    if (text.empty())
        return "\"\"";
    std::string out;
    bool open = false;
    for (const unsigned char c : text)
    {
        if (! open)
        {
            out += (out.empty() ? "" : std::string("\n") + indent) + "\"";
            open = true;
        }
        if (c == '"' || c == '\\')
            out += std::string("\\") + char(c);
        else if (c == '\n')
        {
            out += "\\n\"";
            open = false;
        }
        else if (c < 0x20 || c >= 0x7f)
        {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        }
        else
            out += char(c);
    }
    return open ? out + "\"" : out;
}

std::string emit(const std::vector<model>& models, const std::string& ns, const std::string& stampFolder)
{
    std::ostringstream o;
    o << "// Generated by common/netlists/tools/netlistdecks.cpp from the files below; do not edit,\n"
      << "// edit the files in " << stampFolder << " and build again.\n";
    for (const auto& m : models)
    {
        o << "//  ";
        for (const auto& s : m.sources)
            o << " " << s;
        o << "\n";
    }
    o << "#include \"common/netlists/netlistdata.h\"\n#include \"common/spice/spicetypes.h\"\n\n";
    o << "namespace\n{\n";
    for (const auto& m : models)
    {
        const auto& n = m.name;
        o << "// ---------------------------------------------------------------- " << n << "\n";
        o << "const char* const " << n << "_smallSignal =\n    " << literal(m.smallSignal, "    ") << ";\n";
        o << "const char* const " << n << "_withoutCapacitors =\n    " << literal(m.withoutCapacitors, "    ") << ";\n";
        o << "const char* const " << n << "_dcSweep =\n    " << literal(m.dcSweep, "    ") << ";\n";
        if (! m.parts.empty())
        {
            o << "const netlistPartData " << n << "_parts[] = {\n";
            for (const auto& p : m.parts)
                o << "    { " << literal(p.name, "") << ", " << p.value << ", " << literal(p.text, "") << ", "
                  << p.taper << " },\n";
            o << "};\n";
        }
        if (! m.switches.empty())
        {
            o << "const netlistSwitchData " << n << "_switches[] = {\n";
            for (const auto& s : m.switches)
            {
                o << "    { " << literal(s.name, "") << ", " << s.defaultPosition << ", { ";
                for (int i = 0; i < 4; ++i)
                    o << (i ? ", " : "") << literal(s.removeLists[i], "");
                o << " } },\n";
            }
            o << "};\n";
        }
        const auto names = [&](const char* suffix, const std::vector<std::string>& v) {
            if (v.empty())
                return;
            o << "const char* const " << n << suffix << "[] = { ";
            for (size_t i = 0; i < v.size(); ++i)
                o << (i ? ", " : "") << literal(v[i], "");
            o << " };\n";
        };
        const auto pairs = [&](const char* suffix, const std::vector<std::pair<std::string, std::string>>& v) {
            if (v.empty())
                return;
            o << "const netlistAliasData " << n << suffix << "[] = { ";
            for (size_t i = 0; i < v.size(); ++i)
                o << (i ? ", " : "") << "{ " << literal(v[i].first, "") << ", " << literal(v[i].second, "") << " }";
            o << " };\n";
        };
        names("_outputs", m.outputs);
        names("_inputs", m.inputs);
        pairs("_aliases", m.aliases);
        names("_options", m.options);
        pairs("_restrictions", m.restrictions);
    }
    o << "} // namespace\n\nnamespace " << ns << "\n{\n";
    for (const auto& m : models)
    {
        const auto& n = m.name;
        const auto span = [&](bool present, const char* suffix) { return present ? n + suffix : std::string("{}"); };
        std::string presence;
        for (const auto& f : m.presence)
            presence += (presence.empty() ? "" : " | ") + presenceFlags.at(f);
        o << "extern const netlistModelData " << n << ";\n";
        o << "const netlistModelData " << n << " = {\n"
          << "    " << literal(n, "") << ",\n"
          << "    " << literal(m.description, "") << ",\n"
          << "    " << literal(m.keywords, "") << ",\n"
          << "    " << literal(m.category, "") << ",\n"
          << "    " << literal(m.version, "") << ",\n"
          << "    SPICE_KIND_" << m.kind << ",\n"
          << "    " << n << "_smallSignal,\n"
          << "    " << n << "_withoutCapacitors,\n"
          << "    " << n << "_dcSweep,\n"
          << "    " << span(! m.parts.empty(), "_parts") << ",\n"
          << "    " << span(! m.switches.empty(), "_switches") << ",\n"
          << "    " << (presence.empty() ? "0" : presence) << ",\n"
          << "    " << span(! m.outputs.empty(), "_outputs") << ",\n"
          << "    " << span(! m.inputs.empty(), "_inputs") << ",\n"
          << "    " << span(! m.aliases.empty(), "_aliases") << ",\n"
          << "    " << span(! m.options.empty(), "_options") << ",\n"
          << "    " << (m.notifyOutputImpedance ? "true" : "false") << ",\n"
          << "    " << span(! m.restrictions.empty(), "_restrictions") << ",\n"
          << "};\n\n";
    }
    o << "} // namespace " << ns << "\n";
    return o.str();
}

// Through a temporary file and a rename, so a failed run leaves no half-written source; an
// unchanged source is left alone, so that nothing built from it is built again.
void writeFile(const fs::path& path, const std::string& text)
{
    if (fs::exists(path) && readFile(path) == text)
        return;
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (! out)
            throw failure("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}
}   // namespace

int main(int argc, char** argv)
{
    std::string ns, output, root;
    std::optional<fs::path> folder;
    try
    {
        for (int i = 1; i < argc; ++i)
        {
            const std::string a = argv[i];
            const auto next = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw failure(a + " needs a value");
                return argv[++i];
            };
            if (a == "--namespace")
                ns = next();
            else if (a == "--output")
                output = next();
            else if (a == "--root")
                root = next();
            else if (! folder && a.rfind("--", 0) != 0)
                folder = a;
            else
                throw failure("unknown argument " + a);
        }
        if (ns.empty() || output.empty() || ! folder)
            throw failure("usage: netlistdecks --namespace NS --output FILE [--root DIR] FOLDER");

        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(*folder))
        {
            const auto file = entry.path().filename().string();
            if (file.size() > 4 && file.ends_with(".txt"))
                names.push_back(file.substr(0, file.size() - 4));
            else if (! file.ends_with(".cir"))
                throw failure(entry.path().string() + ": neither a deck (.cir) nor a data file (.txt)");
        }
        std::sort(names.begin(), names.end());
        if (names.empty())
            throw failure(folder->string() + ": no models");
        std::vector<model> models;
        std::set<std::string> known(names.begin(), names.end());
        for (const auto& name : names)
            models.push_back(readModel(*folder, name));
        for (const auto& entry : fs::directory_iterator(*folder))
        {
            auto file = entry.path().filename().string();
            if (file.ends_with(".cir"))
            {
                file = file.substr(0, file.size() - 4);
                if (file.ends_with(".dc"))
                    file = file.substr(0, file.size() - 3);
                if (known.count(file) == 0)
                    throw failure(entry.path().string() + ": a deck without its data file");
            }
        }
        const auto stampFolder = root.empty() ? folder->string() : fs::relative(*folder, root).string();
        writeFile(output, emit(models, ns, stampFolder));
    }
    catch (const std::exception& e)
    {
        std::cerr << "netlistdecks: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
