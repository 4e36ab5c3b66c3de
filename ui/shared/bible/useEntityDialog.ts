// The dialog step the character and place dialogs share: read the edited record (again on retry),
// save once at a time (a record this dialog created is updated by later saves, never created
// twice), and delete in two clicks, the first arming the button. The texts are the dialog's own.
import { useEffect, useRef, useState, type FormEvent } from "react";
import { saveRecord } from "../saveRecord";

export interface EntityDialogTexts {
  loadFailed: string;
  saveFailed: string;
  deleteFailed: string;
}

export interface EntityDialogSteps<Form, Loaded> {
  projectId: string;
  /** The record being edited; null for a new one. */
  editedId: string | null;
  emptyForm: Form;
  texts: EntityDialogTexts;
  /** Reads what the dialog shows of the edited record. */
  load: (id: string) => Promise<Loaded>;
  /** The form of what was read; runs only while the dialog still shows that record. */
  formOf: (loaded: Loaded) => Form;
  canSave: (form: Form) => boolean;
  /** Creates the record and answers its id. */
  create: (form: Form) => Promise<string | undefined>;
  update: (id: string, form: Form) => Promise<unknown>;
  /** The picture update after a create, when the form holds a picture. */
  setPicture: (form: Form) => ((id: string) => Promise<unknown>) | undefined;
  remove: (id: string) => Promise<unknown>;
  onSaved: () => void;
}

export function useEntityDialog<Form, Loaded>(steps: EntityDialogSteps<Form, Loaded>) {
  const { projectId, editedId, texts } = steps;
  const [loading, setLoading] = useState(editedId !== null);
  const [loadFailed, setLoadFailed] = useState(false);
  const [loadAttempt, setLoadAttempt] = useState(0);
  const [saving, setSaving] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [deleteArmed, setDeleteArmed] = useState(false);
  const [error, setError] = useState("");
  const [form, setForm] = useState<Form>(steps.emptyForm);
  // The id of a record this dialog created: a later save updates it instead of creating another.
  const createdId = useRef<string | null>(null);
  const busy = useRef(false);
  // The latest steps, so the read below depends only on which record and which attempt.
  const latest = useRef(steps);
  latest.current = steps;

  useEffect(() => {
    if (!editedId) return;
    let current = true;
    latest.current.load(editedId).then(
      (loaded) => {
        if (!current) return;
        setForm(latest.current.formOf(loaded));
        setLoading(false);
      },
      () => {
        if (!current) return;
        setError(latest.current.texts.loadFailed);
        setLoadFailed(true);
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [projectId, editedId, loadAttempt]);

  function retryLoad() {
    setError("");
    setLoadFailed(false);
    setLoading(true);
    setLoadAttempt((attempt) => attempt + 1);
  }

  function setField<K extends keyof Form>(key: K, value: Form[K]) {
    setForm((previous) => ({ ...previous, [key]: value }));
  }

  async function save(event: FormEvent) {
    event.preventDefault();
    if (!steps.canSave(form) || busy.current) return;
    busy.current = true;
    setSaving(true);
    setError("");
    try {
      await saveRecord(createdId, {
        editedId,
        create: () => steps.create(form),
        update: (id) => steps.update(id, form),
        setPicture: steps.setPicture(form),
      });
      steps.onSaved();
    } catch {
      setError(texts.saveFailed);
    } finally {
      busy.current = false;
      setSaving(false);
    }
  }

  async function onDeleteClick() {
    if (!editedId || deleting) return;
    if (!deleteArmed) {
      setDeleteArmed(true);
      return;
    }
    setDeleting(true);
    try {
      await steps.remove(editedId);
      // Stays in the deleting state until the host closes the dialog.
      steps.onSaved();
    } catch {
      setError(texts.deleteFailed);
      setDeleting(false);
    }
  }

  return {
    form,
    setField,
    loading,
    loadFailed,
    retryLoad,
    saving,
    deleting,
    deleteArmed,
    error,
    setError,
    save,
    onDeleteClick,
  };
}
