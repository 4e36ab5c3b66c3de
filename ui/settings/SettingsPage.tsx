// The settings page ("/settings"): the cloud backup. Encrypted copies of the whole workspace database
// are made, listed, restored and deleted through the four backup commands, invoked directly. A list
// that could not be read says so, with the reason and a way to try again: it is never shown as empty.
//
// Before a restore every pending save is sent and waited for, so no text edited before it can land in
// the restored file afterwards; once a restore succeeds every save lane stops until the app restarts.
import { ArrowLeft } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useNavigate } from "react-router-dom";
import { invoke } from "../api/bridge";
import type { BackupEntry, BackupListResponse } from "../api/records";
import { flushBeforeClose, stopAllSaves } from "../api/pageSaves";
import { needsTokenHint, TokenHint } from "./TokenHint";

type Message = { type: "success" | "error"; text: string };

export const LIST_FAILED_TEXT = "Your backups could not be loaded.";
export const LIST_FAILED_UNKNOWN_REASON = "The backup service gave no reason.";

export const MIN_PASSWORD_LENGTH = 6;
export const SHORT_CREATE_PASSWORD_TEXT = "Password must be at least 6 characters";
export const SHORT_RESTORE_PASSWORD_TEXT = "Enter the password you used when creating this backup";
export const CREATED_TEXT = "Backup created successfully!";
export const RESTORED_TEXT = "Database restored! Restart the app to see changes.";
export const UNSAVED_TEXT_BLOCKS_RESTORE =
  "Some edited text could not be saved yet, so nothing was restored. Try again in a moment.";

/** "Mar 5, 2025, 02:07 PM" in the machine's time zone. */
export function backupDate(createdAt: string): string {
  return new Date(createdAt).toLocaleString("en-US", {
    month: "short",
    day: "numeric",
    year: "numeric",
    hour: "2-digit",
    minute: "2-digit",
  });
}

function rejectionText(failure: unknown, fallback: string): string {
  return typeof failure === "string" ? failure : fallback;
}

const CARD = "bg-white border border-blush rounded-xl p-6";
const FIELD = "border border-blush rounded-lg px-3 py-2 text-sm focus:outline-none focus:border-warm-gold";
const BUTTON = "px-4 py-2 rounded-lg text-sm font-medium disabled:opacity-50 disabled:cursor-not-allowed";

export function SettingsPage() {
  const navigate = useNavigate();
  const [backups, setBackups] = useState<BackupEntry[]>([]);
  const [loading, setLoading] = useState(false);
  // Why the last list could not be read; null once a list was read. A failure is never an empty list.
  const [listFailure, setListFailure] = useState<string | null>(null);
  const [createPassword, setCreatePassword] = useState("");
  const [creating, setCreating] = useState(false);
  const [restorePassword, setRestorePassword] = useState("");
  const [restoringId, setRestoringId] = useState<string | null>(null);
  const [message, setMessage] = useState<Message | null>(null);
  const mounted = useRef(true);

  async function loadBackups() {
    setLoading(true);
    try {
      const reply = await invoke<BackupListResponse>("list_backups", {});
      if (!mounted.current) return;
      setBackups(Array.isArray(reply?.backups) ? reply.backups : []);
      setListFailure(null);
    } catch (failure) {
      if (!mounted.current) return;
      setBackups([]);
      setListFailure(rejectionText(failure, LIST_FAILED_UNKNOWN_REASON));
    } finally {
      if (mounted.current) setLoading(false);
    }
  }

  useEffect(() => {
    mounted.current = true;
    void loadBackups();
    return () => {
      mounted.current = false;
    };
  }, []);

  async function createBackup() {
    if (createPassword.length < MIN_PASSWORD_LENGTH) {
      setMessage({ type: "error", text: SHORT_CREATE_PASSWORD_TEXT });
      return;
    }
    setCreating(true);
    setMessage(null);
    try {
      await invoke("create_backup", { password: createPassword });
      if (!mounted.current) return;
      setMessage({ type: "success", text: CREATED_TEXT });
      setCreatePassword("");
      void loadBackups();
    } catch (failure) {
      if (!mounted.current) return;
      setMessage({ type: "error", text: rejectionText(failure, "Backup failed") });
    } finally {
      if (mounted.current) setCreating(false);
    }
  }

  async function restoreBackup(id: string) {
    if (restorePassword.length < MIN_PASSWORD_LENGTH) {
      setMessage({ type: "error", text: SHORT_RESTORE_PASSWORD_TEXT });
      return;
    }
    setRestoringId(id);
    setMessage(null);
    try {
      // Sent now it lands in the file being replaced (kept as the side copy); later it would not.
      const stored = await flushBeforeClose();
      if (!stored) {
        if (mounted.current) setMessage({ type: "error", text: UNSAVED_TEXT_BLOCKS_RESTORE });
        return;
      }
      await invoke("restore_backup", { backupId: id, password: restorePassword });
      stopAllSaves();
      if (!mounted.current) return;
      setMessage({ type: "success", text: RESTORED_TEXT });
      setRestorePassword("");
    } catch (failure) {
      if (mounted.current) setMessage({ type: "error", text: rejectionText(failure, "Restore failed") });
    } finally {
      if (mounted.current) setRestoringId(null);
    }
  }

  async function deleteBackup(id: string) {
    try {
      await invoke("delete_backup", { backupId: id });
      if (mounted.current) setBackups((list) => list.filter((backup) => backup.id !== id));
    } catch {
      if (mounted.current) setMessage({ type: "error", text: "Failed to delete backup" });
    }
  }

  return (
    <div className="min-h-screen bg-warm-white">
      <header className="bg-white border-b border-blush px-6 py-4 flex items-center gap-4">
        <button
          type="button"
          aria-label="Back"
          onClick={() => void navigate("/")}
          className="p-2 rounded-lg text-warm-gray hover:bg-cream"
        >
          <ArrowLeft className="w-5 h-5" />
        </button>
        <h1 className="font-serif text-2xl text-charcoal">Settings</h1>
      </header>
      <main className="max-w-2xl mx-auto px-6 py-8 space-y-6">
        <section className={CARD}>
          <h2 className="font-serif text-lg text-charcoal mb-1">Cloud Backup</h2>
          <p className="text-sm text-warm-gray mb-4">Encrypt and upload your entire writing database to the cloud.</p>
          {message && (
            <div
              role={message.type === "error" ? "alert" : "status"}
              data-testid="backup-message"
              className={
                "mb-4 rounded-lg px-4 py-3 text-sm " +
                (message.type === "success"
                  ? "bg-green-50 border border-green-200 text-green-800"
                  : "bg-red-50 border border-red-200 text-red-800")
              }
            >
              {message.text}
              {message.type === "error" && needsTokenHint(message.text) && message.text !== listFailure && (
                <TokenHint refusal={message.text} />
              )}
            </div>
          )}
          <div className="flex gap-3">
            <input
              type="password"
              value={createPassword}
              onChange={(event) => setCreatePassword(event.target.value)}
              placeholder="Encryption password (min 6 chars)"
              className={FIELD + " flex-1"}
            />
            <button
              type="button"
              onClick={() => void createBackup()}
              disabled={creating || createPassword.length < MIN_PASSWORD_LENGTH}
              className={BUTTON + " bg-warm-gold text-white hover:bg-light-gold"}
            >
              {creating ? "Backing up..." : "Create Backup"}
            </button>
          </div>
        </section>
        <section className={CARD}>
          <h2 className="font-serif text-lg text-charcoal mb-4">
            {"Available Backups "}
            {backups.length > 0 ? `(${backups.length})` : null}
          </h2>
          {loading ? (
            <p className="text-sm text-warm-gray">Loading...</p>
          ) : listFailure !== null ? (
            <div
              role="alert"
              data-testid="backup-list-failure"
              className="rounded-lg border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-800"
            >
              <p className="font-medium">{LIST_FAILED_TEXT}</p>
              <p className="mt-1" data-testid="backup-list-reason">
                {listFailure}
              </p>
              {needsTokenHint(listFailure) && <TokenHint refusal={listFailure} />}
              <button
                type="button"
                onClick={() => void loadBackups()}
                className={BUTTON + " mt-3 border border-red-300 bg-white text-red-800 hover:bg-red-100"}
              >
                Try again
              </button>
            </div>
          ) : backups.length === 0 ? (
            <p className="text-sm text-warm-gray">No backups yet</p>
          ) : (
            <div className="space-y-3">
              <input
                type="password"
                value={restorePassword}
                onChange={(event) => setRestorePassword(event.target.value)}
                placeholder="Enter backup password to restore"
                className={FIELD + " w-full"}
              />
              <ul className="divide-y divide-blush">
                {backups.map((backup) => (
                  <li key={backup.id} className="flex items-center justify-between py-3">
                    <div>
                      <div className="text-sm text-charcoal">{backupDate(backup.created_at)}</div>
                      <div className="text-xs text-warm-gray">{`${backup.size_mb} MB`}</div>
                    </div>
                    <div className="flex gap-2">
                      <button
                        type="button"
                        onClick={() => void restoreBackup(backup.id)}
                        disabled={restoringId !== null || restorePassword.length === 0}
                        className={BUTTON + " border border-blush text-charcoal hover:bg-cream"}
                      >
                        {restoringId === backup.id ? "Restoring..." : "Restore"}
                      </button>
                      <button
                        type="button"
                        onClick={() => void deleteBackup(backup.id)}
                        className={BUTTON + " text-red-700 hover:bg-red-50"}
                      >
                        Delete
                      </button>
                    </div>
                  </li>
                ))}
              </ul>
            </div>
          )}
        </section>
      </main>
    </div>
  );
}
