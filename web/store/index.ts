export { BookmarkProvider } from './bookmark-provider';
export { useBookmarks, useLibraryStatus, type LibraryStatus } from './bookmark-context';
export type { AiProviderId, Bookmark, BookmarkStore, BookmarkUpdate, FolderPath, MovePosition } from './types';
export { AI_PROVIDER_IDS, DEFAULT_AI_PROVIDER } from './types';
export { readBookmarkList } from './load-library';
export { PATHS_CUT } from './messages';
export { FolderDepthCuts } from './folder-path';
export { beforeFlush } from './before-flush';
export { bookmarkListText } from './bookmark-list-text';
export { afterNextPaint } from './after-paint';
export { afterUnsavedSlicing } from './work-slices';
export { parentPath, lastLevel, isInside, UNSORTED_LABEL } from './folder-path';
export {
  API_KEY_SECRET,
  GITHUB_TOKEN_SECRET,
  SecretCallError,
  readSecret,
  removeSecret,
  writeSecret,
  type SecretName,
} from './secret-calls';
