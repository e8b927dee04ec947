/*
 * Each command is kept as a callable paired with the QObject that bound it, held in a QPointer, so
 * a command whose binder has been destroyed behaves as unbound. Binding again overwrites the slot,
 * and the last binder wins. Each runner copies the callable before calling it, so a rebinding made
 * during the call cannot destroy the function that is running.
 */
#include "mainwindow/Commands.h"

namespace kestova {

void Commands::bind(Id id, QObject *owner, std::function<void()> action)
{
    // Replaces any earlier binding of this id, whatever object made it.
    m_actions[std::size_t(id)] = {owner, std::move(action)};
}

bool Commands::run(Id id) const
{
    const std::function<void()> action = m_actions[std::size_t(id)].callable();
    if (!action)
        return false;
    action();
    return true;
}

void Commands::bindToggle(Toggle toggle, QObject *owner, std::function<bool()> isOn, std::function<void(bool)> set)
{
    m_toggles[std::size_t(toggle)] = {owner, std::move(isOn), std::move(set)};
}

bool Commands::isOn(Toggle toggle) const
{
    const BoundToggle &bound = m_toggles[std::size_t(toggle)];
    // A dead owner or a missing reader reads as off, so run(toggle) then asks set for on, and set
    // reports false.
    return bound.owner && bound.isOn && bound.isOn();
}

bool Commands::set(Toggle toggle, bool on) const
{
    const BoundToggle &bound = m_toggles[std::size_t(toggle)];
    if (!bound.owner || !bound.set)
        return false;
    // A copy to call, as for the other commands.
    const std::function<void(bool)> set = bound.set;
    set(on);
    return true;
}

void Commands::bindChannel(QObject *owner, std::function<bool(int)> start)
{
    m_channel = {owner, std::move(start)};
}

bool Commands::startChannel(int k) const
{
    const std::function<bool(int)> start = m_channel.callable();
    // An unbound hook, or one whose owner is gone, gives false, just as a start the hook itself
    // refuses does.
    return start && start(k);
}

void Commands::bindSource(QObject *owner, std::function<void(int)> select)
{
    m_source = {owner, std::move(select)};
}

void Commands::selectSource(int i) const
{
    if (const std::function<void(int)> select = m_source.callable())
        select(i);
}

void Commands::bindVolume(QObject *owner, std::function<void(int)> set)
{
    m_volume = {owner, std::move(set)};
}

void Commands::setVolume(int level) const
{
    if (const std::function<void(int)> set = m_volume.callable())
        set(level);
}

} // namespace kestova
