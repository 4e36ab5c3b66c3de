// The workspace's header bar: back to the dashboard, the project title, the mode tabs and the actions.
// Wide from 768 px; below that the tabs move to a second row and the actions into an overflow menu.
import { ChevronLeft, CircleHelp, EllipsisVertical, FileDown, Settings, Upload } from "lucide-react";
import { useState, type ReactNode } from "react";
import { Image } from "../shared/Image";
import { MODES, useMode } from "../shared/ModeContext";
import { useRouter } from "./router";
import { SettingsButton } from "./SettingsButton";

export interface WorkspaceHeaderProps {
  onOpenSettings: () => void;
  onOpenExport: () => void;
  onImportBook: () => void;
}

const HELP_ADDRESS = "/support";

function ModeTabs({ narrow }: { narrow: boolean }) {
  const { activeMode, setActiveMode } = useMode();
  const size = narrow ? "min-h-[36px] px-4 text-[12px]" : "px-3 py-1 text-[11px]";
  return (
    <div role="tablist" className="flex items-center gap-0.5 bg-white/10 rounded-lg p-0.5">
      {MODES.map((mode) => {
        const active = mode.key === activeMode;
        const look = active ? "bg-warm-gold text-white shadow-sm" : "text-white/50 hover:text-white/70";
        return (
          <button
            key={mode.key}
            type="button"
            role="tab"
            aria-selected={active}
            className={`rounded-md font-medium transition-colors ${size} ${look}`}
            onClick={() => setActiveMode(mode.key)}
          >
            {mode.label}
          </button>
        );
      })}
    </div>
  );
}

function ActionButton({
  title,
  onClick,
  className = "",
  children,
}: {
  title: string;
  onClick: () => void;
  className?: string;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={title}
      className={`p-1.5 rounded-md text-white/40 hover:text-white/70 hover:bg-white/10 transition-colors ${className}`}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

function OverflowMenu({ onOpenSettings, onOpenExport, onImportBook }: WorkspaceHeaderProps) {
  const [open, setOpen] = useState(false);
  const choose = (action: () => void) => () => {
    setOpen(false);
    action();
  };
  const item = "w-full flex items-center gap-2 px-3 py-2 text-sm text-charcoal/70 hover:bg-cream";
  return (
    <div className="relative md:hidden">
      <button
        type="button"
        aria-label="More actions"
        aria-expanded={open}
        className="w-8 h-8 flex items-center justify-center rounded-md text-white/50 hover:text-white/80"
        onClick={() => setOpen((isOpen) => !isOpen)}
      >
        <EllipsisVertical size={16} />
      </button>
      {open && (
        <>
          <div data-testid="menu-backdrop" className="fixed inset-0 z-40" onClick={() => setOpen(false)} />
          <div
            role="menu"
            className="absolute right-0 top-full mt-1 z-50 w-44 bg-white rounded-lg shadow-lg border border-blush py-1"
          >
            <button type="button" role="menuitem" className={item} onClick={choose(onImportBook)}>
              <Upload size={14} />
              Import Book
            </button>
            <button type="button" role="menuitem" className={item} onClick={choose(onOpenExport)}>
              <FileDown size={14} />
              Export Book
            </button>
            <button type="button" role="menuitem" className={item} onClick={choose(onOpenSettings)}>
              <Settings size={14} />
              Settings
            </button>
            <a
              role="menuitem"
              className={item}
              href={HELP_ADDRESS}
              target="_blank"
              rel="noopener noreferrer"
              onClick={() => setOpen(false)}
            >
              <CircleHelp size={14} />
              Help &amp; Support
            </a>
          </div>
        </>
      )}
    </div>
  );
}

export function WorkspaceHeader(props: WorkspaceHeaderProps) {
  const { onOpenSettings, onOpenExport, onImportBook } = props;
  const { projectTitle } = useMode();
  const router = useRouter();
  const toDashboard = () => router.push("/dashboard");

  return (
    <header className="relative z-50 flex-shrink-0 bg-gradient-to-r from-midnight-teal to-deep-teal">
      <div className="relative h-11 flex items-center justify-between px-4">
        <div className="flex items-center gap-2 min-w-0 flex-1 md:flex-initial">
          <Image src="/icons/quorvel-icon-light.svg" alt="" width={24} height={24} />
          <button
            type="button"
            className="hidden md:flex items-center gap-0.5 text-[11px] text-white/50 hover:text-white/80 transition-colors"
            onClick={toDashboard}
          >
            <ChevronLeft size={14} />
            Dashboard
          </button>
          <button
            type="button"
            aria-label="Dashboard"
            className="md:hidden text-white/50 hover:text-white/80 transition-colors"
            onClick={toDashboard}
          >
            <ChevronLeft size={16} />
          </button>
          <span className="hidden md:inline text-white/20">|</span>
          <h1 className="font-serif font-semibold text-white truncate text-[12px] max-w-[140px] md:text-[13px] md:max-w-[300px]">
            {projectTitle}
          </h1>
        </div>

        <div className="hidden md:flex absolute left-1/2 -translate-x-1/2">
          <ModeTabs narrow={false} />
        </div>

        <div className="flex items-center gap-1">
          <div className="hidden md:flex items-center gap-1">
            <ActionButton title="Import book" className="hidden" onClick={onImportBook}>
              <Upload size={16} />
            </ActionButton>
            <ActionButton title="Export book" onClick={onOpenExport}>
              <FileDown size={16} />
            </ActionButton>
            <ActionButton title="Settings" onClick={onOpenSettings}>
              <Settings size={16} />
            </ActionButton>
            <a
              title="Help & Support"
              href={HELP_ADDRESS}
              target="_blank"
              rel="noopener noreferrer"
              className="p-1.5 rounded-md text-white/40 hover:text-white/70 hover:bg-white/10 transition-colors"
            >
              <CircleHelp size={16} />
            </a>
            <span className="text-white/20">|</span>
          </div>
          <OverflowMenu {...props} />
          <SettingsButton variant="dark" />
        </div>
      </div>
      <div className="md:hidden flex justify-center px-3 pb-2">
        <ModeTabs narrow />
      </div>
    </header>
  );
}
