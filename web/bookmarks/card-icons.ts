import * as externalLink from 'lucide-react/icons/external-link';
import * as folderOpen from 'lucide-react/icons/folder-open';
import * as trash from 'lucide-react/icons/trash';
import { maskIcon, type IconData } from '../controls';

// The drawings lucide-react ships beside its components; its typings name only the component.
const dataOf = (module: object) => (module as { __iconData: IconData }).__iconData;

// Cards are built by the dozen on every search change and scroll step: their icons are single
// elements drawn from the same shapes as the icons elsewhere on the page.
export const ExternalLinkIcon = maskIcon('external-link', dataOf(externalLink));
export const FolderOpenIcon = maskIcon('folder-open', dataOf(folderOpen));
export const TrashIcon = maskIcon('trash', dataOf(trash));
