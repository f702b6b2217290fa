export { BookmarkProvider } from './provider/bookmark-provider';
export { useBookmarks, useLibraryStatus, type LibraryStatus } from './provider/bookmark-context';
export type { AiProviderId, Bookmark, BookmarkStore, BookmarkUpdate, FolderPath, MovePosition } from './records/types';
export { AI_PROVIDER_IDS, DEFAULT_AI_PROVIDER } from './records/types';
export { readBookmarkList } from './persistence/load-library';
export { PATHS_CUT } from './messages';
export { FolderDepthCuts } from './records/folder-path';
export { beforeFlush } from './scheduling/before-flush';
export { bookmarkListText } from './persistence/bookmark-list-text';
export { afterNextPaint } from './scheduling/after-paint';
export { afterUnsavedSlicing } from './scheduling/work-slices';
export { parentPath, lastLevel, isInside, UNSORTED_LABEL } from './records/folder-path';
export {
  API_KEY_SECRET,
  GITHUB_TOKEN_SECRET,
  SecretCallError,
  readSecret,
  removeSecret,
  writeSecret,
  type SecretName,
} from './host/secret-calls';
