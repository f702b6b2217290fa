// The one notification call of the application; the region that shows them is ToastRegion.
export { toast } from 'sonner';
