/**
 * A folder named by its levels joined with "/", the blanks around a "/" belonging to it (so
 * "A / B" and "A/B" name one folder); the empty path means unsorted.
 */
export type FolderPath = string;

export type MovePosition = 'into' | 'before' | 'after';

export const AI_PROVIDER_IDS = ['openai', 'anthropic', 'deepseek', 'gemini', 'groq'] as const;
export type AiProviderId = (typeof AI_PROVIDER_IDS)[number];
export const DEFAULT_AI_PROVIDER: AiProviderId = 'deepseek';

/** Members are listed in the order they are created and stored in. */
export interface Bookmark {
  id: string;
  title: string;
  url: string;
  folder: FolderPath;
  tags: string[];
  addedAt: string;
  favicon: string;
  isOrganized?: boolean;
}

/** A patch by `id`; an absent or null member keeps the stored value. */
export interface BookmarkUpdate {
  id: string;
  title?: string | null;
  tags?: string[] | null;
  folder?: FolderPath | null;
  isOrganized?: boolean | null;
}

/** The two lists that are stored; the unit every library operation works on. */
export interface LibraryState {
  bookmarks: Bookmark[];
  folders: FolderPath[];
}

export interface BookmarkStore {
  bookmarks: Bookmark[];
  folders: FolderPath[];
  apiKey: string;
  aiProvider: AiProviderId;
  aiModel: string;
  isOrganizing: boolean;
  organizingProgress: number;
  organizingCurrent: number;
  organizingTotal: number;
  addBookmarks(bookmarks: Bookmark[]): void;
  /** The library becomes these bookmarks and their folders. */
  replaceBookmarks(bookmarks: Bookmark[]): void;
  updateBookmark(id: string, patch: Partial<Bookmark>): void;
  updateBookmarks(updates: BookmarkUpdate[]): void;
  removeBookmark(id: string): void;
  /** Every record of the ids, in one change of the library. */
  removeBookmarks(ids: readonly string[]): void;
  moveBookmark(id: string, targetFolder: FolderPath, anchorId: string | null | undefined, position: Exclude<MovePosition, 'into'>): void;
  /** Answers the source's new path, or null when nothing changed. */
  moveFolder(source: FolderPath, target: FolderPath, position: MovePosition): FolderPath | null;
  addFolder(path: FolderPath): void;
  clearBookmarks(): void;
  /**
   * Resolves once the changes made so far are written and kept on disk: true, or false when they
   * are not (the user has been told why). Notices that announce a change as saved wait for it;
   * ask from an effect of the render that shows the change, so that its write is under way.
   */
  whenSaved(): Promise<boolean>;
  setApiKey(key: string): void;
  setAiProvider(id: AiProviderId): void;
  setAiModel(name: string): void;
  setIsOrganizing(value: boolean): void;
  setOrganizingProgress(value: number): void;
  setOrganizingCurrent(value: number): void;
  setOrganizingTotal(value: number): void;
}
