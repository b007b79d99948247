/*
 * Builds two dialogs for a circuit's C program: one names the source and offers a test
 * compilation, the other maps the program's internal parameters to names. The first opens the
 * second from its mapping button, passing on the same circuit, host and listener. Both keep a
 * plain pointer to the circuit and use it long after construction, so it must outlive them.
 */
#include "common/circuiteditor/sourcecodeeditor.h"
#include "common/circuiteditor/programcircuit.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuits/II_circuit.h"
#include "common/engine/notifications.h"

namespace
{
void plainLabel(juce::Component& owner, juce::Label& l, const juce::String& text, juce::Rectangle<int> bounds)
{
    l.setText(text, juce::dontSendNotification);
    l.setFont(juce::Font(15.0f));
    l.setJustificationType(juce::Justification::centredLeft);
    owner.addAndMakeVisible(l);
    l.setBounds(bounds);
}
}   // namespace

tweak_sourcecode::tweak_sourcecode(II_circuit* c, juce::Component* host, genericlistener* listener)
    : jpseudomodaldialog(host, listener, c->getArchive(), "Parameters"), circuit(c)
{
    setContentSize(600, 800);
    info.setText("Info");
    addAndMakeVisible(info);
    info.setBounds(8, 8, 488, 152);
    // The circuit must not be null: its archive was already read for the base class. The program
    // name is read once, so the label keeps the name the dialog was opened with.
    plainLabel(*this, fileLabel, "Source code file: " + circuit->getParameter("m_cProgramName").toString(),
               { 29, 32, 272, 24 });
    plainLabel(*this, hint, "For now... please edit this file in your favourite C-source code editor...",
               { 29, 64, 448, 24 });
    plainLabel(*this, warning, codeWarning, { 29, 92, 448, 56 });
    addAndMakeVisible(mapping);
    mapping.setBounds(11, 168, 158, 24);
    compileButton.setTooltip("This will only do a test compilation to check the code for errors.");
    addAndMakeVisible(compileButton);
    compileButton.setBounds(344, 168, 150, 24);
    mapping.addListener(this);
    compileButton.addListener(this);
    fitToChildren(false, true);
    showDialog();
}

tweak_sourcecode::~tweak_sourcecode() = default;

const char* const tweak_sourcecode::codeWarning =
    "A circuit program is code that runs on this computer, with your rights, like any program you start. "
    "Compile only programs you trust.";

juce::String tweak_sourcecode::testCompile()
{
    return compileCircuitProgram(*circuit);
}

void tweak_sourcecode::buttonClicked(juce::Button* b)
{
    // The compilation finishes before the message appears, because its report is an argument of
    // that call.
    if (b == &compileButton)
        showNotificationMessage(getHost(), testCompile(), "Notification message", getArchive());
    else if (b == &mapping)
        new tweak_sourcecode_all_parameters(circuit, getHost(), getListener());
}

tweak_sourcecode_all_parameters::tweak_sourcecode_all_parameters(II_circuit* c, juce::Component* host,
                                                                 genericlistener* listener)
    : jpseudomodaldialog(host, listener, c->getArchive(), "Parameters"), circuit(c)
{
    setContentSize(600, 400);
    plainLabel(*this, header,
               "The following internal parameters where found in the g_pcAllDoubleParameters and g_pcAllIntParameters "
               "at the last successful compile.",
               { 0, 0, 600, 40 });
    int y = 50;
    // Names are asked for by index until a void answer comes, with 4096 rows as the upper bound.
    // Rows are 32 apart from 50 on, so the third stands at 114.
    for (int i = 0; i < 4096; ++i, y += 32)
    {
        const auto answer = circuit->getParameterInternalName(i);
        if (answer.isVoid())
            break;
        auto* l = names.add(new juce::Label());
        plainLabel(*this, *l, answer.toString(), { 0, y, 300, 24 });
        // The parameter's name becomes the component's name, which is the key under which
        // aboutToSendResult writes the text back. Renaming an editor would write to another entry.
        auto* e = editors.add(new juce::TextEditor(answer.toString()));
        e->setText(circuit->getParameterMapEntry(answer.toString()), false);
        addAndMakeVisible(*e);
        e->setBounds(300, y, 300, 24);
    }
    fitToChildren(false, true);
    showDialog();
}

tweak_sourcecode_all_parameters::~tweak_sourcecode_all_parameters()
{
    // The base deletes its remaining children; these are owned here.
    for (auto* e : editors)
        removeChildComponent(e);
    for (auto* l : names)
        removeChildComponent(l);
}

void tweak_sourcecode_all_parameters::aboutToSendResult(const juce::String&, juce::var, juce::var, juce::var)
{
    // Rows are written whether or not they were edited, and the result's own arguments play no
    // part.
    for (auto* e : editors)
        circuit->setParameterMapEntry(e->getName(), e->getText(), true);
}
