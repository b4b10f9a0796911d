/*
 * Records what the engine calls on a behaviour so tests can compare it with what they expect.
 * Lifecycle, focus and visibility hooks append "name.hook" to a Journal that several probes can
 * share, which keeps their relative order; updates, physics steps and trigger contacts stay on the
 * Probe itself.
 */
#pragma once
// A behaviour that writes every hook it receives into a shared journal, for hook-order tests.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Colliders.h"

namespace rb::test {

struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  // Gives one string to compare, such as "a.create a.enable"; an empty journal gives an empty
  // string.
  std::string Joined() const {
    std::string out;
    for (auto& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
  }
  void Clear() { lines.clear(); }
};

class Probe : public Behaviour {
 public:
  // Keeps only a pointer to j, so the journal must outlive the probe, including its OnDestroy.
  Probe(Journal& j, std::string n) : journal(&j), name(std::move(n)) {}
  Journal* journal;
  std::string name;
  int updates = 0, physicsSteps = 0;
  std::vector<std::string> contacts;

  void OnCreate() override { journal->Add(name + ".create"); }
  void OnStart() override { journal->Add(name + ".start"); }
  void OnEnable() override { journal->Add(name + ".enable"); }
  void OnDisable() override { journal->Add(name + ".disable"); }
  void OnUpdate() override { ++updates; }
  void OnPhysicsStep() override { ++physicsSteps; }
  void OnDestroy() override { journal->Add(name + ".destroy"); }
  void OnFocusChanged(bool f) override { journal->Add(name + (f ? ".focus" : ".blur")); }
  void OnBecameVisible() override { journal->Add(name + ".visible"); }
  void OnBecameInvisible() override { journal->Add(name + ".invisible"); }
  void OnTriggerContact(Collider2D& other) override { contacts.push_back(other.gameObject()->name); }
};

}  // namespace rb::test
