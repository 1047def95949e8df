// ReadChaosOptions. --chaos takes no value: Qt's parser has no option whose value may be
// left out, and --chaos alone is what asks for the indicator; its d0 is an option of its own.
#include "cli/chaos_options.h"

#include "cli/setting_message.h"

namespace quondel::cli {

void ReadChaosOptions(const OptionValues& options, CommandLine& c) {
  RunSettings& s = c.settings;
  const bool chaos = options.IsSet("chaos");
  for (const auto& [option, name] :
       {std::pair{OptionName("chaos-d0"), "--chaos-d0"}, {OptionName("chaos-every"), "--chaos-every"}})
    if (options.IsSet(option) && !chaos) throw BadInput(std::string(name) + " needs --chaos");
  // The table's row takes default for the d0 of --chaos alone; --chaos-d0 takes a number.
  if (options.IsSet("chaos-d0") && options.Value("chaos-d0") == "default")
    throw BadInput("--chaos-d0: D0 'default' is not a positive finite number");
  try {
    if (chaos)
      ReadSetting(s, Setting::Chaos, options.IsSet("chaos-d0") ? options.Value("chaos-d0") : "default");
    if (options.IsSet("chaos-every")) ReadSetting(s, Setting::ChaosEvery, options.Value("chaos-every"));
    if (options.IsSet("stop-chaos")) ReadSetting(s, Setting::StopChaos, options.Value("stop-chaos"));
    CheckChaosSettings(s);
  } catch (const SettingError& e) {
    throw BadInput(OptionMessage(e));
  }
}

}  // namespace quondel::cli
