// Gear button of the dark workspace header; opens the settings page as a new history entry.
import { Settings } from "lucide-react";
import { useNavigate } from "react-router-dom";

export function SettingsButton(_props: { variant?: string }) {
  const navigate = useNavigate();
  return (
    <button
      type="button"
      title="Settings"
      className="p-1.5 rounded-md text-white/50 hover:text-white/90 hover:bg-white/10 transition-colors"
      onClick={() => void navigate("/settings")}
    >
      <Settings size={16} />
    </button>
  );
}
