// The save step shared by the entity dialogs (book, chapter, character, place).

export interface RecordSave {
  /** The record the dialog edits; none for a new one. */
  editedId: string | null | undefined;
  /** Creates the record and answers its new id. */
  create(): Promise<string | null | undefined>;
  update(id: string): Promise<unknown>;
  /** Stores the picture of a record just created, when one was chosen. */
  setPicture?: (id: string) => Promise<unknown>;
}

/**
 * Updates the edited record, or the one this dialog created on an earlier save; otherwise creates one and
 * remembers it in `created`, so saving again after a failed picture update never makes a second record.
 */
export async function saveRecord(created: { current: string | null }, save: RecordSave): Promise<void> {
  const storedId = save.editedId || created.current;
  if (storedId) {
    await save.update(storedId);
    return;
  }
  const newId = await save.create();
  if (!newId) return;
  created.current = newId;
  await save.setPicture?.(newId);
}
